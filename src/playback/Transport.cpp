/*
 * Turns button clicks into decoder calls and keeps the flags, labels and indicator images in step.
 * IsPlaying and IsPaused decide what a click does: starting goes through PlayControl, which needs
 * a selected entry, and stopping through BtStopClick. Skipping and double-clicking stop first,
 * because BtPlayClick acts differently while a clip plays. The seek bar is moved through link, so
 * a failed position write is thrown from the call that moved the bar.
 */
#include "Transport.h"

#include "ClipTime.h"
#include "Playlist.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QSlider>
#include <QTimer>
#include <algorithm>

namespace {

const QColor kTimeBright(128, 192, 255);
const QColor kTimeDim(64, 96, 128);
// Wide enough for any clip, so the next clip's own maximum never has to pull the position.
constexpr int kOpenSeekRange = 1000000;

// The decoder's message usually names the clip already; when it does not, the error box still must.
[[noreturn]] void RethrowNamingClip(const std::string& path) {
    // The bare throw revives the exception being handled, so call this only from inside a catch
    // block. Anything but a DecoderError passes through unchanged.
    try {
        throw;
    } catch (const DecoderError& e) {
        if (std::string(e.what()).find(path) != std::string::npos)
            throw;
        throw DecoderError(path + ": " + e.what());
    }
}

} // namespace

Transport::Transport(DecoderControl& decoder_, Playlist& playlist_, RandomSource& random_,
                     TransportControls controls)
    : decoder(decoder_), playlist(playlist_), random(random_), c(controls),
      link(*c.SeekBar, decoder_, reportError) {}

bool Transport::RandomOn() const {
    // The image itself holds the setting. isHidden reads its own flag, whereas isVisible would
    // also be false while the parent window is not shown.
    return !c.imgRandom->isHidden();
}

void Transport::BtPlayClick() {
    random.reseed();
    if (!IsPlaying) {
        if (playlist.empty())
            return;
        if (RandomOn())
            pickRandomEntry();
        PlayControl();
    } else if (IsPaused) {
        // The paused clip resumes whatever is selected now.
        IsPaused = false;
        show(Shown::Play);
        decoder.PlayerRun();
    } else {
        if (playlist.empty())
            return;
        if (RandomOn()) {
            // A fresh pick restarts even when it is the clip that plays.
            pickRandomEntry();
            BtStopClick();
            PlayControl();
        } else if (playlist.selected() >= 0 && playlist.FileBox()[playlist.selected()] != CurrentFile) {
            BtStopClick();
            PlayControl();
        }
    }
}

void Transport::PlayControl() {
    // Entries but none selected: there is nothing to start, so nothing changes.
    if (playlist.selected() < 0)
        return;
    const std::string path = playlist.FileBox()[playlist.selected()];
    try {
        startSelected();
    } catch (...) {
        // Once the handler inside this call has ended, the startup error is the current exception
        // again, so the rethrow below still finds the first failure.
        stopAfterFailure();
        RethrowNamingClip(path);
    }
}

void Transport::startSelected() {
    const int index = playlist.selected();
    IsPlaying = true;
    IsPaused = false;
    c.SeekBar->setEnabled(true);
    show(Shown::Play);
    setTimeBright(true);
    CurrentFile = playlist.FileBox()[index];
    c.lFileName->setText(QString::fromLocal8Bit(playlist.ListBox()[index]));
    decoder.setInputFileName(CurrentFile);
    decoder.PlayerRun();
    const std::int32_t duration = decoder.Duration();
    fitSeekBar(duration);
    c.lTime->setText(QString::fromStdString("00:00:00/" + FormatClipTime(duration)));
    c.Timer1->start();
}

void Transport::BtPauseClick() {
    if (!IsPlaying)
        return;
    if (IsPaused) {
        IsPaused = false;
        show(Shown::Play);
        decoder.PlayerRun();
    } else {
        IsPaused = true;
        show(Shown::Pause);
        decoder.PlayerPause();
    }
}

void Transport::BtStopClick() {
    if (!IsPlaying)
        return;
    // Flags and display change first, so they already say stopped if a decoder call below throws.
    enterStopped();
    decoder.PlayerPause();
    decoder.PlayerStop();
    decoder.setPosition(0);
}

void Transport::BtFFClick() {
    playlist.stepNext();
    if (IsPlaying) {
        resetSeekBarForRestart();
        BtStopClick();
        // With random on, this picks a fresh entry in place of the one just stepped to. A paused
        // clip starts playing too, since the stop cleared IsPaused.
        BtPlayClick();
    }
}

void Transport::BtRWClick() {
    playlist.stepPrevious();
    if (IsPlaying) {
        resetSeekBarForRestart();
        BtStopClick();
        BtPlayClick();
    }
}

void Transport::BtRepeatClick() {
    const bool on = !decoder.AutoRepeat();
    decoder.setAutoRepeat(on);
    c.imgRepeat->setVisible(on);
}

void Transport::btListPlayClick() {
    switch (ListPlayMode) {
    case 0:
        setListPlay(1, true, false);
        break;
    case 1:
        setListPlay(2, true, true);
        break;
    case 2:
        setListPlay(0, false, false);
        break;
    default:
        break;
    }
}

void Transport::btRandomClick() {
    c.imgRandom->setVisible(c.imgRandom->isHidden());
}

void Transport::ListBoxDblClick() {
    // Without the stop, a paused clip would merely resume, and with random off the clip already
    // playing would not restart.
    BtStopClick();
    BtPlayClick();
}

void Transport::ShowAutoRepeat() {
    c.imgRepeat->setVisible(decoder.AutoRepeat());
}

void Transport::DeriveListPlayMode() {
    // Repeat without list play counts as off, and its flag is cleared as well.
    if (!ListPlayOn)
        setListPlay(0, false, false);
    else if (ListRepeatOn)
        setListPlay(2, true, true);
    else
        setListPlay(1, true, false);
}

void Transport::fitSeekBar(std::int32_t duration) {
    // A negative length would drag the bar's minimum below 0 with it.
    duration = std::max<std::int32_t>(duration, 0);
    // A maximum below the bar's position pulls the position down, which writes to the decoder and
    // may throw here.
    link.setMaximum(duration);
    // Integer division: a duration of 200000 gives ticks of 20000, pages of 2000 and single steps
    // of 200.
    c.SeekBar->setTickInterval(duration / 10);
    c.SeekBar->setSingleStep(duration / 1000);
    c.SeekBar->setPageStep(duration / 100);
}

void Transport::resetSeekBarForRestart() {
    // Position 0 fits the ranges set afterwards, here and in fitSeekBar, so fitting the next clip
    // does not move the bar.
    link.setPosition(0);
    link.setMinimum(0);
    link.setMaximum(kOpenSeekRange);
}

void Transport::stopAfterFailure() noexcept {
    enterStopped();
    try {
        decoder.PlayerStop();
    } catch (...) {
        // The first failure is the one reported; a half-opened clip refusing to stop adds nothing.
    }
}

void Transport::show(Shown state) {
    c.imgPlay->setVisible(state == Shown::Play);
    c.imgStop->setVisible(state == Shown::Stop);
    c.imgPause->setVisible(state == Shown::Pause);
}

void Transport::setTimeBright(bool bright) {
    QPalette palette = c.lTime->palette();
    palette.setColor(QPalette::WindowText, bright ? kTimeBright : kTimeDim);
    c.lTime->setPalette(palette);
}

void Transport::enterStopped() {
    c.Timer1->stop();
    IsPlaying = false;
    IsPaused = false;
    c.SeekBar->setEnabled(false);
    show(Shown::Stop);
    setTimeBright(false);
}

void Transport::pickRandomEntry() {
    // Callers check for an empty playlist first, so there is an entry to pick.
    playlist.select(random.pick(playlist.count()));
}

void Transport::setListPlay(std::int32_t mode, bool listPlay, bool listRepeat) {
    ListPlayMode = mode;
    ListPlayOn = listPlay;
    ListRepeatOn = listRepeat;
    c.imgListPlay->setVisible(listPlay);
    c.imgListRepeat->setVisible(listRepeat);
}

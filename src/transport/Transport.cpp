#include "Transport.h"

#include "ClipTime.h"
#include "Playlist.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QSlider>
#include <algorithm>

namespace {

const QColor kTimeBright(128, 192, 255);
const QColor kTimeDim(64, 96, 128);
// Wide enough for any clip, so the next clip's own maximum never has to pull the position.
constexpr int kOpenSeekRange = 1000000;

// The decoder's message usually names the clip already; when it does not, the error box still must.
[[noreturn]] void RethrowNamingClip(const std::string& path) {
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
                     ErrorReporter& errors, TransportControls controls, ProgressTick& progressTick)
    : decoder(decoder_), playlist(playlist_), random(random_), c(controls), Timer1(progressTick),
      link(*c.SeekBar, decoder_, errors, [this] { announceSeek(); }) {}

bool Transport::RandomOn() const {
    return !c.imgRandom->isHidden();
}

bool Transport::ClipRepeatOn() const {
    return !c.imgRepeat->isHidden();
}

void Transport::setListPlayFlags(bool listPlay, bool listRepeat) {
    listPlayOn = listPlay;
    listRepeatOn = listRepeat;
    changed();
}

void Transport::setRandomOn(bool on) {
    c.imgRandom->setVisible(on);
    changed();
}

void Transport::BtPlayClick() {
    random.reseed();
    if (!playing) {
        if (playlist.empty())
            return;
        if (RandomOn())
            pickRandomEntry();
        PlayControl();
    } else if (paused) {
        // The paused clip resumes whatever is selected now.
        paused = false;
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
        } else if (playlist.selected() >= 0 && playlist.paths()[playlist.selected()] != currentFile) {
            BtStopClick();
            PlayControl();
        }
    }
}

void Transport::PlayControl() {
    // Entries but none selected: there is nothing to start, so nothing changes.
    if (playlist.selected() < 0)
        return;
    const std::string path = playlist.paths()[playlist.selected()];
    try {
        startSelected();
    } catch (...) {
        stopAfterFailure();
        RethrowNamingClip(path);
    }
}

void Transport::startSelected() {
    const int index = playlist.selected();
    playing = true;
    paused = false;
    c.SeekBar->setEnabled(true);
    show(Shown::Play);
    setTimeBright(true);
    currentFile = playlist.paths()[index];
    lastStarted = {lastStarted.start + 1, index, currentFile, 0};
    c.lFileName->setText(QString::fromLocal8Bit(playlist.names()[index]));
    decoder.setInputFileName(currentFile);
    decoder.PlayerRun();
    const std::int32_t duration = decoder.Duration();
    fitSeekBar(duration);
    c.lTime->setText(QString::fromStdString("00:00:00/" + FormatClipTime(duration)));
    Timer1.start();
}

void Transport::BtPauseClick() {
    if (!playing)
        return;
    if (paused) {
        paused = false;
        show(Shown::Play);
        decoder.PlayerRun();
    } else {
        paused = true;
        show(Shown::Pause);
        decoder.PlayerPause();
    }
}

void Transport::BtStopClick() {
    if (!playing)
        return;
    enterStopped();
    decoder.PlayerPause();
    decoder.PlayerStop();
    decoder.setPosition(0);
}

void Transport::BtFFClick() {
    playlist.stepNext();
    if (playing) {
        resetSeekBarForRestart();
        BtStopClick();
        BtPlayClick();
    }
}

void Transport::BtRWClick() {
    playlist.stepPrevious();
    if (playing) {
        resetSeekBarForRestart();
        BtStopClick();
        BtPlayClick();
    }
}

void Transport::BtRepeatClick() {
    const bool on = !decoder.AutoRepeat();
    decoder.setAutoRepeat(on);
    c.imgRepeat->setVisible(on);
    changed();
}

void Transport::btListPlayClick() {
    switch (listPlayMode) {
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
    changed();
}

void Transport::ListBoxDblClick() {
    BtStopClick();
    BtPlayClick();
}

void Transport::ShowAutoRepeat() {
    c.imgRepeat->setVisible(decoder.AutoRepeat());
    changed();
}

void Transport::DeriveListPlayMode() {
    if (!listPlayOn)
        setListPlay(0, false, false);
    else if (listRepeatOn)
        setListPlay(2, true, true);
    else
        setListPlay(1, true, false);
}

void Transport::fitSeekBar(std::int32_t duration) {
    // A negative length would drag the bar's minimum below 0 with it.
    duration = std::max<std::int32_t>(duration, 0);
    // The clip's length as known now: a long clip's may come late.
    if (lastStarted.durationMs != duration) {
        lastStarted.durationMs = duration;
        changed();
    }
    link.setMaximum(duration);
    c.SeekBar->setTickInterval(duration / 10);
    c.SeekBar->setSingleStep(duration / 1000);
    c.SeekBar->setPageStep(duration / 100);
}

void Transport::resetSeekBarForRestart() {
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
    changed();
}

void Transport::setTimeBright(bool bright) {
    QPalette palette = c.lTime->palette();
    palette.setColor(QPalette::WindowText, bright ? kTimeBright : kTimeDim);
    c.lTime->setPalette(palette);
}

void Transport::enterStopped() {
    Timer1.stop();
    playing = false;
    paused = false;
    c.SeekBar->setEnabled(false);
    show(Shown::Stop);
    setTimeBright(false);
}

void Transport::pickRandomEntry() {
    playlist.select(random.pick(playlist.count()));
}

void Transport::setListPlay(std::int32_t mode, bool listPlay, bool listRepeat) {
    listPlayMode = mode;
    listPlayOn = listPlay;
    listRepeatOn = listRepeat;
    c.imgListPlay->setVisible(listPlay);
    c.imgListRepeat->setVisible(listRepeat);
    changed();
}

void Transport::changed() {
    if (observer)
        observer->transportChanged();
}

void Transport::announceSeek() {
    if (observer)
        observer->transportSeeked();
}

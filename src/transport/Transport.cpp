// SPDX-License-Identifier: GPL-3.0-or-later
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
                     ErrorReporter& errors, TransportControls controls)
    : decoder(decoder_), playlist(playlist_), random(random_), c(controls),
      link(*c.SeekBar, decoder_, errors, [this] { announceSeek(); }) {}

// By index, so an observer that adds or removes one while told does not invalidate the walk.
template <class Event> void Transport::tell(Event event) {
    for (std::size_t i = 0; i < observers.size(); ++i)
        (observers[i]->*event)();
}

bool Transport::RandomOn() const {
    return !c.imgRandom->isHidden();
}

bool Transport::ClipRepeatOn() const {
    return !c.imgRepeat->isHidden();
}

void Transport::setListPlayFlags(bool listPlay, bool listRepeat) {
    const Changes changes(*this);
    listPlayOn = listPlay;
    listRepeatOn = listRepeat;
    changed();
}

void Transport::setRandomOn(bool on) {
    const Changes changes(*this);
    c.imgRandom->setVisible(on);
    changed();
}

void Transport::BtPlayClick() {
    const Changes changes(*this);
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
    const Changes changes(*this);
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
    showStarted(playlist.selected());
    decoder.setInputFileName(currentFile);
    decoder.PlayerRun();
    const std::int32_t duration = decoder.Duration();
    fitSeekBar(duration);
    c.lTime->setText(QString::fromStdString("00:00:00/" + FormatClipTime(duration)));
    tell(&TransportObserver::clipStarted);
}

// What a start shows before the decoder is asked for the clip.
void Transport::showStarted(int index) {
    playing = true;
    paused = false;
    c.SeekBar->setEnabled(true);
    show(Shown::Play);
    setTimeBright(true);
    currentFile = playlist.paths()[index];
    lastStarted = {lastStarted.start + 1, index, currentFile, 0};
    c.lFileName->setText(QString::fromLocal8Bit(playlist.names()[index]));
}

void Transport::FollowingStarted(int entry) {
    const Changes changes(*this);
    heldPick.reset(); // taken, if it was a random start; the next one is drawn anew
    playlist.select(entry);
    const bool holding = paused; // paused as the clip changed: the decoder holds the new one
    showStarted(entry);
    if (holding) {
        paused = true;
        show(Shown::Pause);
    }
    // The bar rewound and sized for the new clip without a write: the decoder stands at its start.
    const std::int32_t duration = std::max<std::int32_t>(decoder.Duration(), 0);
    link.setQuietly(0, duration);
    setSeekSteps(duration);
    lastStarted.durationMs = duration;
    changed();
    c.lTime->setText(QString::fromStdString("00:00:00/" + FormatClipTime(duration)));
    tell(&TransportObserver::clipStarted);
}

int Transport::peekRandomEntry() {
    const int count = playlist.count();
    if (!heldPick || heldPick->first != count) {
        random.reseed();
        heldPick = {count, random.pick(count)};
    }
    return heldPick->second;
}

Transport::Changes::~Changes() {
    if (--transport.depth == 0)
        transport.tell(&TransportObserver::transportSettled);
}

void Transport::BtPauseClick() {
    const Changes changes(*this);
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
    const Changes changes(*this);
    if (!playing)
        return;
    enterStopped();
    decoder.PlayerPause();
    decoder.PlayerStop();
    decoder.setPosition(0);
}

void Transport::BtFFClick() {
    const Changes changes(*this);
    playlist.stepNext();
    if (playing) {
        resetSeekBarForRestart();
        BtStopClick();
        BtPlayClick();
    }
}

void Transport::BtRWClick() {
    const Changes changes(*this);
    playlist.stepPrevious();
    if (playing) {
        resetSeekBarForRestart();
        BtStopClick();
        BtPlayClick();
    }
}

void Transport::BtRepeatClick() {
    const Changes changes(*this);
    const bool on = !decoder.AutoRepeat();
    decoder.setAutoRepeat(on);
    c.imgRepeat->setVisible(on);
    changed();
}

void Transport::btListPlayClick() {
    const Changes changes(*this);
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
    const Changes changes(*this);
    c.imgRandom->setVisible(c.imgRandom->isHidden());
    changed();
}

void Transport::ListBoxDblClick() {
    const Changes changes(*this);
    BtStopClick();
    BtPlayClick();
}

void Transport::ShowAutoRepeat() {
    c.imgRepeat->setVisible(decoder.AutoRepeat());
    changed();
}

void Transport::DeriveListPlayMode() {
    const Changes changes(*this);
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
    setSeekSteps(duration);
}

void Transport::setSeekSteps(std::int32_t duration) {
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
    const Changes changes(*this);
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
    tell(&TransportObserver::clipStopped);
    playing = false;
    paused = false;
    c.SeekBar->setEnabled(false);
    show(Shown::Stop);
    setTimeBright(false);
}

void Transport::pickRandomEntry() {
    const int count = playlist.count();
    const bool held = heldPick && heldPick->first == count;
    const int entry = held ? heldPick->second : random.pick(count);
    heldPick.reset();
    playlist.select(entry);
}

void Transport::setListPlay(std::int32_t mode, bool listPlay, bool listRepeat) {
    listPlayMode = mode;
    listPlayOn = listPlay;
    listRepeatOn = listRepeat;
    c.imgListPlay->setVisible(listPlay);
    c.imgListRepeat->setVisible(listRepeat);
    changed();
}

void Transport::addObserver(TransportObserver* o) {
    observers.push_back(o);
}

void Transport::removeObserver(TransportObserver* o) {
    std::erase(observers, o);
}

void Transport::changed() {
    tell(&TransportObserver::transportChanged);
}

void Transport::announceSeek() {
    tell(&TransportObserver::transportSeeked);
}

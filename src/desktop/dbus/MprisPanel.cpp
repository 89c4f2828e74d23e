// SPDX-License-Identifier: GPL-3.0-or-later
#include "MprisPanel.h"

#include "DecoderControl.h"
#include "ErrorReporter.h"
#include "Intake.h"
#include "Log.h"
#include "Playlist.h"
#include "PlaylistListModel.h"
#include "PlaylistPanel.h"

#include <QApplication>
#include <QSlider>
#include <QWidget>
#include <utility>

MprisPanel::MprisPanel(MprisPanelParts parts, QObject* parent) : QObject(parent), panel(parts) {
    published = state();
    panel.transport.addObserver(this);
    connect(&panel.Volume, &QSlider::valueChanged, this, &MprisPanel::schedulePublish);
    QAbstractItemModel* rows = panel.playlistPanel.model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, &MprisPanel::schedulePublish);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &MprisPanel::schedulePublish);
    connect(rows, &QAbstractItemModel::modelReset, this, &MprisPanel::schedulePublish);
}

MprisPanel::~MprisPanel() {
    panel.transport.removeObserver(this);
}

PanelState MprisPanel::state() const {
    const Transport& t = panel.transport;
    const StartedClip& clip = t.LastStarted();
    PanelState s;
    s.playing = t.IsPlaying();
    s.paused = t.IsPaused();
    s.clipRepeat = t.ClipRepeatOn();
    s.listPlayOn = t.ListPlayOn();
    s.listRepeatOn = t.ListRepeatOn();
    s.random = t.RandomOn();
    s.volume = 100 - panel.Volume.value();
    s.entries = panel.playlist.count();
    s.track = {clip.start, clip.entry, clip.path, clip.durationMs};
    return s;
}

std::int64_t MprisPanel::positionUs() const {
    if (!panel.transport.IsPlaying())
        return 0;
    try {
        return std::int64_t{panel.decoder.Position()} * 1000;
    } catch (const std::exception& e) {
        // A property read is no command: nothing to show in a box, the tick reports a decoder that fails.
        qCDebug(lcDesktop) << "position unknown:" << e.what();
        return 0;
    }
}

void MprisPanel::Play(Answer answer) {
    later(std::move(answer), [this] { panel.transport.BtPlayClick(); });
}

void MprisPanel::Pause(Answer answer) {
    later(std::move(answer), [this] { panel.transport.BtPauseClick(); });
}

void MprisPanel::PlayPause(Answer answer) {
    later(std::move(answer), [this] {
        Transport& t = panel.transport;
        if (t.IsPlaying() && !t.IsPaused())
            t.BtPauseClick();
        else
            t.BtPlayClick();
    });
}

void MprisPanel::Stop(Answer answer) {
    later(std::move(answer), [this] { panel.transport.BtStopClick(); });
}

void MprisPanel::Next(Answer answer) {
    later(std::move(answer), [this] { panel.transport.BtFFClick(); });
}

void MprisPanel::Previous(Answer answer) {
    later(std::move(answer), [this] { panel.transport.BtRWClick(); });
}

void MprisPanel::Seek(std::int64_t offsetUs, Answer answer) {
    later(std::move(answer), [this, offsetUs] {
        // The seek bar is disabled while stopped: nothing to move.
        if (!panel.transport.IsPlaying())
            return;
        seekTo(RelativeSeekTarget(panel.decoder.Position(), offsetUs, panel.transport.seekBar().maximum()));
    });
}

void MprisPanel::SetPosition(const std::string& trackId, std::int64_t positionUs, Answer answer) {
    later(std::move(answer), [this, trackId, positionUs] {
        // An id of a clip that is no longer the current one is stale: the client aimed at another clip.
        if (!panel.transport.IsPlaying() || trackId != TrackId(state().track))
            return;
        seekTo(AbsoluteSeekTarget(positionUs, panel.transport.seekBar().maximum()));
    });
}

// The same path as the user's move of the seek bar: the bar's position, which writes the decoder's.
void MprisPanel::seekTo(std::int32_t targetMs) {
    SeekBarLink& bar = panel.transport.seekBar();
    if (bar.position() == targetMs)
        bar.SeekBarChange(); // the bar may be behind the decoder by up to a tick: seek all the same
    else
        bar.setPosition(targetMs);
    panel.transport.announceSeek();
}

bool MprisPanel::OpenUri(const std::string& uri, Answer answer) {
    // One URI is one line of a drop's list; more lines would smuggle in more files.
    if (uri.find_first_of("\r\n") != std::string::npos || DroppedMpegFiles(uri).size() != 1)
        return false;
    later(std::move(answer), [this, uri] {
        panel.playlistPanel.WMDropFiles(uri);
        // The clip asked for plays, in random mode too: it was named, not picked.
        panel.playlist.select(panel.playlist.count() - 1);
        panel.transport.BtStopClick();
        panel.transport.PlayControl();
    });
    return true;
}

namespace {

void ShowOnTop(QWidget& w) {
    w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    w.show();
    w.raise();
    w.activateWindow();
}

// Closes whatever modal window is open (an error box, the options dialog, a file dialog), the top one
// first, each as its close box would: a box is answered, the options dialog runs its own close, a file
// dialog is cancelled.
void CloseModalWindows() {
    QWidget* refused = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == refused)
            return;
        if (!modal->close())
            refused = modal;
    }
}

} // namespace

// A modal window open over the panel comes up with it: it is what the person who raised the panel has to
// answer first.
void MprisPanel::Raise(Answer answer) {
    later(
        std::move(answer),
        [this] {
            ShowOnTop(panel.window);
            if (QWidget* modal = QApplication::activeModalWidget())
                ShowOnTop(*modal);
        },
        When::Always);
}

// What is open closes first, so nothing waits on an answer, and the options dialog hands over what it saved
// before the panel writes its own settings; then the panel closes as its close box closes it.
void MprisPanel::Quit(Answer answer) {
    later(
        std::move(answer),
        [this] {
            CloseModalWindows();
            panel.window.close();
        },
        When::Always);
}

bool MprisPanel::setVolume(double volume, Answer answer) {
    const std::optional<int> wanted = PanelVolume(volume);
    if (!wanted)
        return false;
    // As a move of the slider: the slider's change runs VolumeChange.
    later(std::move(answer), [this, position = 100 - *wanted] { panel.Volume.setValue(position); });
    return true;
}

bool MprisPanel::setLoopStatus(const std::string& name, Answer answer) {
    const std::optional<LoopStatus> wanted = ParseLoopStatus(name);
    if (!wanted)
        return false;
    later(std::move(answer), [this, status = *wanted] {
        Transport& t = panel.transport;
        if (t.ClipRepeatOn() != ClipRepeatFor(status))
            t.BtRepeatClick();
        // The list-play button steps through three modes, so three presses reach any of them.
        for (int press = 0; press < 3 && !ListFlagsFit(status, t.ListPlayOn(), t.ListRepeatOn()); ++press)
            t.btListPlayClick();
    });
    return true;
}

void MprisPanel::setShuffle(bool on, Answer answer) {
    later(std::move(answer), [this, on] {
        if (panel.transport.RandomOn() != on)
            panel.transport.btRandomClick();
    });
}

// The rate it plays at already: nothing to change, but a write while the panel waits is not carried out
// either, as any other.
bool MprisPanel::setRate(double rate, Answer answer) {
    if (rate != kPlaybackRate)
        return false;
    later(std::move(answer), [] {});
    return true;
}

std::optional<MprisPanel::Refusal> MprisPanel::refusal() const {
    if (panel.errors.boxOpen())
        return Refusal::ErrorBoxOpen;
    if (running)
        return Refusal::EarlierRunning;
    return std::nullopt;
}

void MprisPanel::later(Answer answer, std::function<void()> handler, When when) {
    QMetaObject::invokeMethod(
        this,
        [this, answer = std::move(answer), handler = std::move(handler), when] {
            takeUp(answer, handler, when);
        },
        Qt::QueuedConnection);
}

// A command's turn: its caller is answered, and then its handler runs, unless the panel waits on something.
void MprisPanel::takeUp(const Answer& answer, const std::function<void()>& handler, When when) {
    const std::optional<Refusal> refused = when == When::Always ? std::nullopt : refusal();
    if (answer)
        Guarded(panel.errors, [&] { answer(refused); });
    if (refused) {
        qCDebug(lcDesktop) << "a remote command was not carried out:"
                           << (*refused == Refusal::ErrorBoxOpen ? "an error box is open"
                                                                 : "the last one still runs");
        return;
    }
    // Quit may come while a command still runs (its box open): that one still runs when Quit's handler ends.
    const bool outer = std::exchange(running, true);
    Guarded(panel.errors, handler);
    running = outer;
}

void MprisPanel::transportChanged() {
    schedulePublish();
}

void MprisPanel::transportSeeked() {
    emit seeked(positionUs());
}

void MprisPanel::schedulePublish() {
    if (publishPending)
        return;
    publishPending = true;
    QMetaObject::invokeMethod(this, &MprisPanel::publish, Qt::QueuedConnection);
}

void MprisPanel::publish() {
    publishPending = false;
    const PanelState now = state();
    const std::vector<std::string_view> changed = ChangedProperties(published, now);
    published = now;
    if (changed.empty())
        return;
    QStringList names;
    for (const std::string_view name : changed)
        names << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    emit propertiesChanged(names);
}

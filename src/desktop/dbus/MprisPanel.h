// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MprisState.h"
#include "Transport.h"

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DecoderControl;
class Playlist;
class PlaylistPanel;
class QAbstractItemModel;
class QSlider;
class QWidget;
class SignalAwareReporter;

// The parts of the panel a remote control drives and reads; the window owns them all.
struct MprisPanelParts {
    Transport& transport;
    Playlist& playlist;
    PlaylistPanel& playlistPanel;
    QSlider& Volume;
    DecoderControl& decoder;
    QWidget& window;
    // The panel's own reporter: its boxes, and whether one is open.
    SignalAwareReporter& errors;
};

// The panel as a desktop's remote control (MPRIS) drives it: each command runs the handler the matching
// button, slider or drop runs, with the same rules and the same error box. A command's handler runs as the
// panel's next event, and its caller is answered just before, so a caller never waits on an error box and no
// exception leaves it.
//
// While an error box is open (it waits for the person at the panel, in an event loop of its own), a command
// is not carried out: the panel is in the middle of something that went wrong, and the box's message is about
// the state the command would change. Its caller is told so. The same holds for a command that comes while an
// earlier one still runs. Quit and Raise are always carried out: Quit closes what is open and then the panel,
// since a desktop that asks a player to quit must see it go; Raise shows the panel, box and all.
//
// It watches the panel for changes without polling: the transport tells it of every change of state, the
// Volume slider and the playlist's list model signal theirs; after the event in which they came, it compares
// the state with the one it last published and signals the properties that differ, once.
class MprisPanel : public QObject, private TransportObserver {
    Q_OBJECT
public:
    // Why a command was not carried out.
    enum class Refusal {
        ErrorBoxOpen,   // an error box waits for the person at the panel
        EarlierRunning, // an earlier command has not ended (it runs the event loop)
    };
    // Told once, when the command's turn comes: nothing when it is carried out (before its handler runs), or
    // why not. May be empty, for a caller that needs no answer.
    using Answer = std::function<void(std::optional<Refusal>)>;

    explicit MprisPanel(MprisPanelParts parts, QObject* parent = nullptr);
    ~MprisPanel() override;

    PanelState state() const;
    // The playback position in microseconds; 0 while stopped or when the decoder cannot say.
    std::int64_t positionUs() const;

    void Play(Answer answer);
    void Pause(Answer answer);
    void PlayPause(Answer answer);
    void Stop(Answer answer);
    void Next(Answer answer);
    void Previous(Answer answer);
    void Seek(std::int64_t offsetUs, Answer answer);
    void SetPosition(const std::string& trackId, std::int64_t positionUs, Answer answer);
    // False, with nothing done and nobody answered, when the URI is not one local MPEG file by the rules of a
    // drop.
    bool OpenUri(const std::string& uri, Answer answer);
    void Raise(Answer answer);
    void Quit(Answer answer);
    // False, with nothing done and nobody answered, for a volume that is no number.
    bool setVolume(double volume, Answer answer);
    // False, with nothing done and nobody answered, for a name that is no loop status.
    bool setLoopStatus(const std::string& name, Answer answer);
    void setShuffle(bool on, Answer answer);
    // False, with nothing done and nobody answered, for any rate but 1.0: the decoder plays at its own speed.
    bool setRate(double rate, Answer answer);

signals:
    // Player properties whose values changed, by name, once per event that changed them.
    void propertiesChanged(const QStringList& names);
    // The position jumped (a seek from here, the seek bar, or a key): where to, in microseconds.
    void seeked(qint64 positionUs);

private:
    // When a command's handler runs: only while the panel waits on nothing, or whatever it waits on.
    enum class When { PanelFree, Always };

    void transportChanged() override;
    void transportSeeked() override;
    void later(Answer answer, std::function<void()> handler, When when = When::PanelFree);
    void takeUp(const Answer& answer, const std::function<void()>& handler, When when);
    std::optional<Refusal> refusal() const;
    void schedulePublish();
    void publish();
    void seekTo(std::int32_t targetMs);

    MprisPanelParts panel;
    PanelState published;
    bool publishPending = false;
    bool running = false;
};

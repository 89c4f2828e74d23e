// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MprisState.h"
#include "Transport.h"

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>

class DecoderControl;
class ErrorReporter;
class Playlist;
class PlaylistPanel;
class QAbstractItemModel;
class QSlider;
class QWidget;

// The parts of the panel a remote control drives and reads; the window owns them all.
struct MprisPanelParts {
    Transport& transport;
    Playlist& playlist;
    PlaylistPanel& playlistPanel;
    QSlider& Volume;
    DecoderControl& decoder;
    QWidget& window;
    ErrorReporter& errors;
};

// The panel as a desktop's remote control (MPRIS) drives it: each command runs the handler the matching
// button, slider or drop runs, with the same rules and the same error box. A command is answered at once and
// its handler runs as the panel's next event, so a D-Bus caller never waits on an error box, and no
// exception leaves it. A command that comes while an earlier one is still running (only possible while its
// error box is open) is dropped, as the game pad drops its polls then.
//
// It watches the panel for changes without polling: the transport tells it of every change of state, the
// Volume slider and the playlist's list model signal theirs; after the event in which they came, it compares
// the state with the one it last published and signals the properties that differ, once.
class MprisPanel : public QObject, private TransportObserver {
    Q_OBJECT
public:
    explicit MprisPanel(MprisPanelParts parts, QObject* parent = nullptr);
    ~MprisPanel() override;

    PanelState state() const;
    // The playback position in microseconds; 0 while stopped or when the decoder cannot say.
    std::int64_t positionUs() const;

    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(std::int64_t offsetUs);
    void SetPosition(const std::string& trackId, std::int64_t positionUs);
    // False, with nothing done, when the URI is not one local MPEG file by the rules of a drop.
    bool OpenUri(const std::string& uri);
    void Raise();
    void Quit();
    void setVolume(double volume);
    // False for a name that is no loop status.
    bool setLoopStatus(const std::string& name);
    void setShuffle(bool on);

signals:
    // Player properties whose values changed, by name, once per event that changed them.
    void propertiesChanged(const QStringList& names);
    // The position jumped (a seek from here, the seek bar, or a key): where to, in microseconds.
    void seeked(qint64 positionUs);

private:
    void transportChanged() override;
    void transportSeeked() override;
    void later(std::function<void()> handler);
    void schedulePublish();
    void publish();
    void seekTo(std::int32_t targetMs);

    MprisPanelParts panel;
    PanelState published;
    bool publishPending = false;
    bool running = false;
};

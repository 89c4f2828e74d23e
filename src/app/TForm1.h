// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DefaultPlaylist.h"
#include "ErrorReporter.h"
#include "Form1Layout.h"
#include "Form1Settings.h"
#include "MixerMuteRunner.h"
#include "Playlist.h"
#include "ProgressTimer.h"
#include "RemoteInput.h"
#include "SoundPanel.h"
#include "Transport.h"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class DecoderControl;
class FileDialogs;
class Joystick;
class Mixer;
class PlaylistPanel;
class RandomSource;
class TForm2;

// What the panel is given by the program (or by a test): the platform pieces and the start-up facts.
struct Form1Services {
    DecoderControl& decoder;
    FileDialogs& dialogs;
    RandomSource& random;
    // Boxes until a signal asks the program to close, standard error from then on.
    SignalAwareReporter& errors;
    std::shared_ptr<Mixer> mixer;
    std::string programFolder; // ends in "/"
    std::string settingsFile;
    std::vector<std::string> arguments;
    std::string currentFolder;
    // Where the record of an inverted mixer line is kept while the program runs; "" keeps none.
    std::string runtimeFolder = {};
    Joystick* joystick = nullptr; // the game pad; none: a machine without one
};

// The operator's panel (Form1): composes the playlist, transport and display components, places the
// controls, connects their events to the handlers, and runs the start-up and shutdown sequences. Every Qt
// event reaches a component's handler through Guarded, so a failure is reported and the handler ends there.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate; the window is not shown yet.
    explicit TForm1(Form1Services services);
    ~TForm1() override;

    void FormCreate();
    void FormClose();
    void TVout();
    // Shows the options dialog modally; returns when it closes.
    void btOptionClick();

    // Makes the hidden options dialog, as the program does right after the panel; until then btOption does
    // nothing.
    TForm2& CreateForm2();

    // A close asked for by SIGTERM, SIGINT or SIGHUP: the same sequence as the close box, with its errors
    // on standard error instead of a box nobody may be there to answer. An open options dialog closes
    // first, as its close box would, so the panel takes in what it saved before writing its own keys.
    void closeFromSignal();

    Playlist& playlist() { return entries; }
    const Form1Controls& controls() const { return ui; }
    PlaylistPanel& playlistPanel() { return *playlistEditor; }
    Transport& transport() { return player; }
    ProgressTimer& progressTimer() { return progress; }
    Form1Settings& settings() { return iniSettings; }
    RemoteInput& remoteInput() { return remote; }
    SoundPanel& soundPanel() { return sound; }
    // Whether the shutdown sequence has run (tests check a close went through it).
    bool closed() const { return closeDone; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    template <class Handler> void on(Handler&& handler) {
        Guarded(services.errors, std::forward<Handler>(handler));
    }
    void connectPlaylist();
    void connectTransport();
    void connectSound();
    void connectOptions();
    void placeWindow();
    void autoplayOrLoadDefault();

    Form1Services services;
    Form1Controls ui;
    Playlist entries;
    DefaultPlaylist defaultList;
    PlaylistPanel* playlistEditor;
    // Declared before the transport it ticks: each is built with a reference to the other.
    ProgressTimer progress;
    Transport player;
    NoJoystick noPad;
    RemoteInput remote;
    Form1Settings iniSettings;
    SoundPanel sound;
    MixerMuteRunner lineMute;
    bool closeDone = false;
    // Last, so it goes before the components its close reaches.
    std::unique_ptr<TForm2> Form2;
};

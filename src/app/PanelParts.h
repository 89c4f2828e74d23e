// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DefaultPlaylist.h"
#include "ErrorReporter.h"
#include "Form1Layout.h"
#include "Form1Settings.h"
#include "Joystick.h"
#include "MixerMuteRunner.h"
#include "Playlist.h"
#include "RemoteInput.h"
#include "SoundPanel.h"
#include "TransportParts.h"

#include <memory>
#include <string>
#include <vector>

class DecoderControl;
class FileDialogs;
class Mixer;
class PlaylistPanel;
class QWidget;
class RandomSource;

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

// The panel's components, the one place that says who is built on whom: each member is built on the
// services, the controls and the members before it, never on one after. Once built, each control and each
// remote action is connected to the handler it runs, through Guarded with the panel's reporter, so a
// failure is reported and the handler ends there. The window places the controls before and runs the
// start-up and shutdown sequences on the parts after.
struct PanelParts {
    // window is the parent of the playlist panel and the context of every connection.
    PanelParts(QWidget& window, const Form1Controls& ui, Form1Services& services);
    PanelParts(const PanelParts&) = delete;
    PanelParts& operator=(const PanelParts&) = delete;

    Playlist playlist;
    DefaultPlaylist defaultList;
    PlaylistPanel* playlistPanel; // a child of the window, which deletes it
    TransportParts player;
    NoJoystick noPad;
    RemoteInput remote;
    Form1Settings settings;
    SoundPanel sound;
    MixerMuteRunner lineMute;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelParts.h"

#include "AudioLog.h"
#include "MuteRecord.h"
#include "PlaylistPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

namespace {

// Runs handler on each click of button, within context's life, reporting what it throws.
template <class Handler>
void OnClick(QWidget& context, QPushButton* button, ErrorReporter& errors, Handler handler) {
    // The window is the receiver, so Qt drops the connection when the window is destroyed. The
    // lambda holds its own copy of handler but only a reference to errors, so the reporter has to
    // outlive the window.
    QObject::connect(button, &QPushButton::clicked, &context,
                     [&errors, handler] { Guarded(errors, handler); });
}

// Connects clicks only: unlike the transport buttons, none of these handlers is bound to a remote
// action here.
void ConnectPlaylist(QWidget& window, const Form1Controls& ui, PlaylistPanel& p, ErrorReporter& errors) {
    OnClick(window, ui.BtUp, errors, [&p] { p.BtUpClick(); });
    OnClick(window, ui.BtDown, errors, [&p] { p.BtDownClick(); });
    OnClick(window, ui.BtDel, errors, [&p] { p.BtDelClick(); });
    OnClick(window, ui.BtCls, errors, [&p] { p.BtClsClick(); });
    OnClick(window, ui.BtAdd, errors, [&p] { p.BtAddClick(); });
    OnClick(window, ui.BtSave, errors, [&p] { p.BtSaveClick(); });
    OnClick(window, ui.BtLoad, errors, [&p] { p.BtLoadClick(); });
}

// Each transport button, and the remote action that runs the same handler as a click on it would.
void ConnectTransport(QWidget& window, const Form1Controls& ui, PanelParts& parts, ErrorReporter& errors) {
    // One row ties a button, its remote action and its handler together, so the click and the
    // remote action cannot drift apart. The order of the rows has no meaning.
    const struct {
        QPushButton* button;
        ActionHandler action;
        void (Transport::*handler)();
    } commands[] = {
        {ui.BtStop, ActionHandler::BtStopClick, &Transport::BtStopClick},
        {ui.BtPause, ActionHandler::BtPauseClick, &Transport::BtPauseClick},
        {ui.BtPlay, ActionHandler::BtPlayClick, &Transport::BtPlayClick},
        {ui.BtRW, ActionHandler::BtRWClick, &Transport::BtRWClick},
        {ui.BtFF, ActionHandler::BtFFClick, &Transport::BtFFClick},
        {ui.BtRepeat, ActionHandler::BtRepeatClick, &Transport::BtRepeatClick},
        {ui.btListPlay, ActionHandler::btListPlayClick, &Transport::btListPlayClick},
        {ui.btRandom, ActionHandler::btRandomClick, &Transport::btRandomClick},
    };
    Transport& player = parts.player.transport;
    for (const auto& command : commands) {
        // The member pointer is copied into the lambda because the table is a local that is gone
        // when this function returns. The reference to the transport stays good for as long as the
        // PanelParts object lives.
        const auto run = [&player, handler = command.handler] { (player.*handler)(); };
        OnClick(window, command.button, errors, run);
        // The remote gets run without Guarded around it: the constructor hands RemoteInput a
        // wrapper for that, while OnClick adds its own.
        parts.remote.handlers.bind(command.action, run);
    }
    QObject::connect(parts.playlistPanel, &PlaylistPanel::doubleClicked, &window,
                     [&errors, &player] { Guarded(errors, [&player] { player.ListBoxDblClick(); }); });
}

void ConnectSound(QWidget& window, const Form1Controls& ui, PanelParts& parts, ErrorReporter& errors) {
    SoundPanel& sound = parts.sound;
    OnClick(window, ui.BtMute, errors, [&sound] { sound.BtMuteClick(); });
    parts.remote.handlers.bind(ActionHandler::BtMuteClick, [&sound] { sound.BtMuteClick(); });
    // Qt emits valueChanged for a change made by code as well as by the user, so a setValue that
    // alters the slider also runs VolumeChange.
    QObject::connect(ui.Volume, &QSlider::valueChanged, &window,
                     [&errors, &sound] { Guarded(errors, [&sound] { sound.VolumeChange(); }); });
}

} // namespace

// Members are built in the order the header declares them, whatever the order of this list;
// playlist and noPad have no entry but must still be declared before the members that take them.
// The remote's lambda binds to the reporter itself rather than to s, so it does not need the
// services struct later.
PanelParts::PanelParts(QWidget& window, const Form1Controls& ui, Form1Services& s)
    : defaultList(s.programFolder),
      playlistPanel(new PlaylistPanel(
          playlist, s.dialogs,
          {ui.ListBox, ui.BtAdd, ui.BtDel, ui.BtCls, ui.BtUp, ui.BtDown, ui.BtSave, ui.BtLoad}, &window)),
      player(s.decoder, playlist, s.random, s.errors,
             {ui.SeekBar, ui.lTime, ui.lFileName, ui.imgPlay, ui.imgStop, ui.imgPause, ui.imgRepeat,
              ui.imgListPlay, ui.imgListRepeat, ui.imgRandom}),
      remote(window, player.transport, player.ending, s.decoder, s.joystick ? *s.joystick : noPad,
             [&errors = s.errors](const std::function<void()>& handler) { Guarded(errors, handler); }),
      settings(s.settingsFile, player.transport, player.ending, remote.bindings),
      sound(s.decoder, {ui.Volume, ui.imgVolume, ui.imgMute}),
      lineMute(s.mixer, MuteRecordPath(s.runtimeFolder), AudioWarning) {
    // Connected last, when every member exists, so a slider change made while the members are
    // built does not reach VolumeChange through these connections.
    ConnectPlaylist(window, ui, *playlistPanel, s.errors);
    ConnectTransport(window, ui, *this, s.errors);
    ConnectSound(window, ui, *this, s.errors);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TForm1.h"

#include "AudioLog.h"
#include "DecoderControl.h"
#include "Intake.h"
#include "Log.h"
#include "PlaylistPanel.h"
#include "TForm2.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

TForm1::TForm1(Form1Services s)
    : services(std::move(s)), ui(BuildForm1Layout(this)), defaultList(services.programFolder),
      playlistEditor(new PlaylistPanel(
          entries, services.dialogs,
          {ui.ListBox, ui.BtAdd, ui.BtDel, ui.BtCls, ui.BtUp, ui.BtDown, ui.BtSave, ui.BtLoad}, this)),
      progress(player, services.decoder, entries, *ui.lTime, services.errors),
      player(services.decoder, entries, services.random, services.errors,
             {ui.SeekBar, ui.lTime, ui.lFileName, ui.imgPlay, ui.imgStop, ui.imgPause, ui.imgRepeat,
              ui.imgListPlay, ui.imgListRepeat, ui.imgRandom},
             progress),
      remote(*this, player, progress, services.decoder, services.joystick ? *services.joystick : noPad,
             [this](const std::function<void()>& handler) { on(handler); }),
      iniSettings(services.settingsFile, player, progress, remote.bindings),
      sound(services.decoder, {ui.Volume, ui.imgVolume, ui.imgMute}),
      lineMute(services.mixer, MuteRecordPath(services.runtimeFolder), AudioWarning) {
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(Form1ClientWidth, Form1ClientHeight);
    connectPlaylist();
    connectTransport();
    connectSound();
    connectOptions();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::connectPlaylist() {
    auto click = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, [this, handler] { on(handler); });
    };
    PlaylistPanel& p = *playlistEditor;
    click(ui.BtUp, [&p] { p.BtUpClick(); });
    click(ui.BtDown, [&p] { p.BtDownClick(); });
    click(ui.BtDel, [&p] { p.BtDelClick(); });
    click(ui.BtCls, [&p] { p.BtClsClick(); });
    click(ui.BtAdd, [&p] { p.BtAddClick(); });
    click(ui.BtSave, [&p] { p.BtSaveClick(); });
    click(ui.BtLoad, [&p] { p.BtLoadClick(); });
}

void TForm1::connectTransport() {
    // Each transport button, and the remote action that runs the same handler as a click on it would.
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
    for (const auto& command : commands) {
        const auto run = [this, handler = command.handler] { (player.*handler)(); };
        connect(command.button, &QPushButton::clicked, this, [this, run] { on(run); });
        remote.handlers.bind(command.action, run);
    }
    connect(playlistEditor, &PlaylistPanel::doubleClicked, this,
            [this] { on([this] { player.ListBoxDblClick(); }); });
}

void TForm1::connectSound() {
    connect(ui.BtMute, &QPushButton::clicked, this, [this] { on([this] { sound.BtMuteClick(); }); });
    remote.handlers.bind(ActionHandler::BtMuteClick, [this] { sound.BtMuteClick(); });
    connect(ui.Volume, &QSlider::valueChanged, this, [this] { on([this] { sound.VolumeChange(); }); });
}

void TForm1::connectOptions() {
    connect(ui.btOption, &QPushButton::clicked, this, [this] { on([this] { btOptionClick(); }); });
}

TForm2& TForm1::CreateForm2() {
    Form2 = std::make_unique<TForm2>(this, services.errors, services.settingsFile,
                                     [this] { iniSettings.LoadIni(); });
    return *Form2;
}

void TForm1::btOptionClick() {
    if (Form2)
        Form2->showModal();
}

namespace {

const char* SkipText(SkipReason reason) {
    switch (reason) {
    case SkipReason::NamesNoFile:
        return "names no file";
    case SkipReason::NamesAFolder:
        return "names a folder";
    case SkipReason::NotMpegName:
        break;
    }
    return "its name is not an MPEG name";
}

// Skipping stays silent, as it always was; the files category says why, for the user who wonders.
void LogSkipped(const std::vector<SkippedArgument>& skipped) {
    for (const SkippedArgument& s : skipped)
        qCDebug(lcFiles, "skipped the argument \"%s\": %s", s.argument.c_str(), SkipText(s.reason));
}

} // namespace

// Start-up, in its fixed order. A failure is reported and skips the remaining steps; the window still
// opens and runs.
void TForm1::FormCreate() {
    on([this] {
        progress.start(); // Timer1 runs from the window's creation; it acts only while a clip plays
        iniSettings.LoadIni();
        remote.ProbePad();
        placeWindow();
        lineMute.invertForRun(iniSettings.current().MuteLineIndex);
        services.decoder.DeviceStartUp();
        sound.ShowDecoderSound();
        player.ShowAutoRepeat();
        player.DeriveListPlayMode();
        setAcceptDrops(true);
        // The board this panel was first built for needed a second start-up before its output could be
        // switched; libmpv's backend takes the second call as the no-op it is.
        services.decoder.DeviceStartUp();
        TVout();
        CommandLineFiles taken = GetCommandLine(services.arguments, services.currentFolder);
        LogSkipped(taken.skipped);
        entries.append(std::move(taken.files));
        autoplayOrLoadDefault();
    });
}

// Files from the command line start playing at once; without them the default playlist comes back.
void TForm1::autoplayOrLoadDefault() {
    if (!entries.empty()) {
        entries.select(0);
        player.BtPlayClick();
    } else if (iniSettings.current().SaveLoadOn) {
        defaultList.load(entries);
    }
}

// The saved place pulled inside the primary screen.
void TForm1::placeWindow() {
    const QSize desktop = QGuiApplication::primaryScreen()->size();
    const QSize outer = frameGeometry().size();
    const MainSettings saved = iniSettings.current();
    const WindowPlace p = ClampWindow({saved.SavedLeft, saved.SavedTop}, outer.width(), outer.height(),
                                      desktop.width(), desktop.height());
    move(p.left, p.top);
}

void TForm1::TVout() {
    services.decoder.setVideoOutputDevice(VideoOutput::Television);
}

// Shutdown. Each step runs even when one before it failed: a playlist that cannot be written must not
// leave the decoder running or the settings unsaved.
void TForm1::FormClose() {
    on([this] {
        if (iniSettings.current().SaveLoadOn)
            defaultList.save(entries);
    });
    on([this] { services.decoder.DeviceShutDown(); });
    // The line inverted at start, whatever line the settings name by now.
    on([this] { lineMute.restoreAtExit(); });
    on([this] { iniSettings.SaveIni(y(), x()); });
}

void TForm1::closeFromSignal() {
    services.errors.toStandardError();
    if (Form2 && Form2->isVisible())
        Form2->close();
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!closeDone) {
        closeDone = true;
        progress.stop();
        remote.Timer2.stop();
        FormClose();
    }
    event->accept();
    QCoreApplication::quit();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (PlaylistPanel::AcceptsDrop(*event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    on([&] { playlistEditor->WMDropFiles(*event->mimeData()); });
    event->acceptProposedAction();
}

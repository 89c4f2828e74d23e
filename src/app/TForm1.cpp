// SPDX-License-Identifier: GPL-3.0-or-later
#include "TForm1.h"

#include "DecoderControl.h"
#include "Intake.h"
#include "Log.h"
#include "PlaylistPanel.h"
#include "StartupSteps.h"
#include "TForm2.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

TForm1::TForm1(Form1Services s)
    : services(std::move(s)), ui(BuildForm1Layout(this)), parts(*this, ui, services) {
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(Form1ClientWidth, Form1ClientHeight);
    connect(ui.btOption, &QPushButton::clicked, this, [this] { on([this] { btOptionClick(); }); });
    FormCreate();
}

TForm1::~TForm1() = default;

TForm2& TForm1::CreateForm2() {
    if (!Form2)
        Form2 = std::make_unique<TForm2>(this, services.errors, services.settingsFile,
                                         [this] { parts.settings.LoadIni(); });
    return *Form2;
}

void TForm1::btOptionClick() {
    CreateForm2().showModal();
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
    StartupStep("panel built");
    on([this] {
        parts.settings.LoadIni();
        parts.remote.ProbePad();
        StartupStep("settings read, game pad probed");
        placeWindow();
        // The mixer answers on its own thread while the decoder comes up; both are done before anything of
        // the decoder is read or played.
        parts.lineMute.startInversion(parts.settings.current().MuteLineIndex);
        services.decoder.DeviceStartUp();
        StartupStep("decoder started");
        parts.lineMute.waitForInversion();
        StartupStep("mixer line set");
        parts.sound.ShowDecoderSound();
        parts.player.transport.ShowAutoRepeat();
        parts.player.transport.DeriveListPlayMode();
        setAcceptDrops(true);
        // The board this panel was first built for needed a second start-up before its output could be
        // switched; libmpv's backend takes the second call as the no-op it is.
        services.decoder.DeviceStartUp();
        TVout();
        CommandLineFiles taken = GetCommandLine(services.arguments, services.currentFolder);
        LogSkipped(taken.skipped);
        parts.playlist.append(std::move(taken.files));
        autoplayOrLoadDefault();
    });
}

// Files from the command line start playing at once; without them the default playlist comes back.
void TForm1::autoplayOrLoadDefault() {
    if (!parts.playlist.empty()) {
        parts.playlist.select(0);
        parts.player.transport.BtPlayClick();
    } else if (parts.settings.current().SaveLoadOn) {
        parts.defaultList.load(parts.playlist);
    }
}

// The saved place pulled inside the primary screen.
void TForm1::placeWindow() {
    const QSize desktop = QGuiApplication::primaryScreen()->size();
    const QSize outer = frameGeometry().size();
    const MainSettings saved = parts.settings.current();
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
        if (parts.settings.current().SaveLoadOn)
            parts.defaultList.save(parts.playlist);
    });
    on([this] { services.decoder.DeviceShutDown(); });
    // The line inverted at start, whatever line the settings name by now.
    on([this] { parts.lineMute.restoreAtExit(); });
    on([this] { parts.settings.SaveIni(y(), x()); });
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
        parts.player.progress.stop();
        parts.remote.Timer2.stop();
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
    on([&] { parts.playlistPanel->WMDropFiles(*event->mimeData()); });
    event->acceptProposedAction();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "AfterFirstPaint.h"
#include "AlsaMixer.h"
#include "CommandLine.h"
#include "DesktopIdentity.h"
#include "DisplayCheck.h"
#include "Intake.h"
#include "JoystickStarting.h"
#include "Log.h"
#include "MessageBoxReporter.h"
#include "MprisPanel.h"
#include "MprisService.h"
#include "MpvDecoder.h"
#include "MpvDecoderStarting.h"
#include "QtFileDialogs.h"
#include "RandomSource.h"
#include "SdlJoystick.h"
#include "SignalClose.h"
#include "SingleInstance.h"
#include "StartupSteps.h"
#include "TForm1.h"
#include "Usage.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr int kExitNoDisplay = 1;
constexpr int kExitUnknownOption = 2;

// Help, the version, an unknown option and the lack of a display are answered at once, and the program
// ends there with the exit code this gives; nothing means the program is to start.
std::optional<int> EndBeforeStart(const CommandLine& line, const std::string& name, FileLayout layout) {
    switch (line.request) {
    case CommandLine::Request::Help:
        std::fputs(HelpText(name, ProgramFilesFolder(layout), layout).c_str(), stdout);
        return 0;
    case CommandLine::Request::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case CommandLine::Request::UnknownOption:
        std::fputs(UnknownOptionText(name, line.unknownOption).c_str(), stderr);
        return kExitUnknownOption;
    case CommandLine::Request::Run:
        break;
    }
    if (HasDisplay(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")))
        return std::nullopt;
    std::fputs(NoDisplayText(name).c_str(), stderr);
    return kExitNoDisplay;
}

} // namespace

int RunProgram(int argc, char** argv, const std::function<void()>& onShown, FileLayout layout) {
    // Decided before any file, lock or window: "--help" works over ssh, and a mistyped option leaves a
    // running copy and the program's files alone.
    const std::string name = ProgramName(argc > 0 ? argv[0] : nullptr);
    const CommandLine line =
        ParseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (const std::optional<int> exitCode = EndBeforeStart(line, name, layout))
        return *exitCode;

    SignalClose::InstallHandlers();
    InstallLogFormat();
    StartupStep("started");
    SingleInstance instance;
    if (!instance.acquired())
        return 0;
    StartupStep("single-instance lock taken");

    // Qt sees no argument but the program's name: every other one is ours, and a file is never taken for
    // one of Qt's options.
    int qtArgc = std::min(argc, 1);
    QApplication app(qtArgc, argv);
    // The display name follows from this. Setting it as well would make Qt append " — Quorvel" to every
    // window title, and each window's caption is its own ("Quorvel Option").
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // Lets the desktop match the windows with the desktop entry (its icon and name).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopAppId));
    // The video window is a top-level window too: the program ends with the panel, not with the last
    // window.
    QApplication::setQuitOnLastWindowClosed(false);
    std::setlocale(LC_NUMERIC, "C"); // libmpv parses numbers in the C locale
    // The pad's support comes up beside the panel's building; the pad is probed and read on this thread.
    auto padStarting = std::make_unique<JoystickStarting>(StartSdlJoystick());
    const ProgramFiles files = LocateProgramFiles(layout);
    StartupStep("Qt started");

    MessageBoxReporter errors(nullptr);
    // libmpv comes up on a thread of its own while the panel is built.
    MpvDecoderStarting* mpv = nullptr;
    const DecoderFactory makeMpv = [&mpv](const std::string& folder) {
        auto made = std::make_unique<MpvDecoderStarting>(folder);
        mpv = made.get();
        return made;
    };
    // Keys pressed in the video window reach the panel's key handling. By now start-up has waited for
    // libmpv; one that never came up ends the program here.
    const auto keysToPanel = [&mpv](QWidget& panel) {
        MpvDecoder* decoder = mpv->decoder();
        if (!decoder)
            throw DecoderUnavailable(mpv->failure());
        decoder->setKeyTarget(&panel);
    };
    const auto pad = [&padStarting]() -> std::unique_ptr<Joystick> { return std::move(padStarting); };
    return RunPanel(makeMpv, std::make_shared<AlsaMixer>(), errors, files, line.files, onShown, keysToPanel,
                    pad);
}

int RunPanel(const DecoderFactory& makeDecoder, std::shared_ptr<Mixer> mixer, ErrorReporter& errors,
             const ProgramFiles& files, const std::vector<std::string>& arguments,
             const std::function<void()>& onShown, const std::function<void(QWidget&)>& onPanel,
             const std::function<std::unique_ptr<Joystick>()>& makePad) {
    std::unique_ptr<DecoderControl> decoder;
    try {
        decoder = makeDecoder(files.folder);
    } catch (const std::exception& e) {
        errors.report(e.what());
        return 1;
    }
    StartupStep("decoder begun");

    // A signal may come while start-up still runs, even while it shows an error box: the box goes, the
    // rest of start-up reports on standard error, and the program closes as soon as the panel exists.
    SignalClose signalClose;
    SignalAwareReporter reporter(errors);
    TForm1* panel = nullptr;
    bool signalled = false;
    QObject::connect(&signalClose, &SignalClose::closeRequested, [&] {
        signalled = true;
        reporter.toStandardError();
        if (panel)
            panel->closeFromSignal();
        else if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });

    ClockRandom random;
    QtFileDialogs dialogs(nullptr);
    const std::unique_ptr<Joystick> pad = makePad ? makePad() : nullptr;
    StartupStep("game pad support up");
    TForm1 form({*decoder, dialogs, random, reporter, mixer, files.folder, files.settingsFile, arguments,
                 CurrentFolder(), SingleInstance::LockFolder(), pad.get()});
    StartupStep("panel made, first clip started or list loaded");
    if (onPanel) {
        try {
            onPanel(form);
        } catch (const DecoderUnavailable& e) {
            reporter.report(e.what());
            return 1;
        }
    }
    if (signalled) {
        form.closeFromSignal();
        return 0;
    }
    panel = &form;
    MprisPanel remote({form.transport(), form.playlist(), form.playlistPanel(), *form.controls().Volume,
                       *decoder, form, reporter});
    form.show();
    StartupStep("panel shown");
    if (onShown)
        QTimer::singleShot(0, &form, onShown);

    // Neither is needed to see the panel: the options dialog (it comes after the panel and reads the
    // settings after it; a click on btOption before this makes it then) and the session bus (a remote
    // control finds the player a moment later).
    std::unique_ptr<MprisService> onSessionBus;
    const AfterFirstPaint afterPanelDrawn(form, [&] {
        form.CreateForm2();
        StartupStep("options dialog made");
        onSessionBus = std::make_unique<MprisService>(remote);
        StartupStep("on the session bus");
    });
    return QApplication::exec();
}

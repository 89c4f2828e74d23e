// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"
#include "DecoderControl.h"
#include "DecoderDouble.h"
#include "Doubles.h"
#include "MessageBoxReporter.h"
#include "MixerDouble.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// Runs the whole program through RunPanel with a decoder that fails, and checks the error box on
// its own. A failure can come from the factory, before there is a panel, or from the last
// callback, which is handed the panel. Both must return 1, report one message and leave the panel
// unshown. The doubles outlive the call, so what they recorded is read after it returns.
TEST(Program, DecoderThatCannotComeUpIsReportedAndEndsTheProgramWithFailure) {
    CapturingReporter errors;
    bool shown = false;
    const DecoderFactory broken = [](const std::string&) -> std::unique_ptr<DecoderControl> {
        throw DecoderUnavailable("libmpv cannot be initialised");
    };
    const auto mixer = std::make_shared<MixerDouble>();
    EXPECT_EQ(RunPanel(broken, mixer, errors, LocateProgramFiles(FileLayout::BesideProgram), {},
                       [&] { shown = true; }),
              1);
    // The factory threw before anything was asked of the mixer, so there is no mixer line to set
    // back.
    EXPECT_EQ(mixer->log, std::vector<std::string>{});
    EXPECT_EQ(errors.shown, std::vector<std::string>{"libmpv cannot be initialised."});
    EXPECT_FALSE(shown);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

// The decoder came up on a thread of its own and failed there: start-up ran on a decoder that does nothing,
// and the failure, told once the panel exists, ends the program the same way, the panel never shown and the
// mixer line set back.
TEST(Program, DecoderThatFailedOnItsThreadIsReportedOnceAndEndsTheProgramWithFailure) {
    CapturingReporter errors;
    bool shown = false;
    // This factory succeeds, so the only failure is the one thrown by the callback below.
    const DecoderFactory idle = [](const std::string&) -> std::unique_ptr<DecoderControl> {
        return std::make_unique<DecoderDouble>();
    };
    const auto failed = [](QWidget&) { throw DecoderUnavailable("libmpv could not be initialised"); };
    auto mixer = std::make_shared<MixerDouble>();
    TempDir prog, runtime;
    const ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path());
    prog.write("Quorvel.ini", "[Mute]\r\nID=0\r\n");
    // The folder ends with a slash, the form LocateProgramFiles returns as well.
    ProgramFiles files{prog.path() + "/", prog.file("Quorvel.ini")};
    EXPECT_EQ(RunPanel(
                  idle, mixer, errors, files, {}, [&] { shown = true; }, failed),
              1);
    EXPECT_EQ(errors.shown, std::vector<std::string>{"libmpv could not be initialised."});
    EXPECT_FALSE(shown);
    EXPECT_FALSE(mixer->muted("Master"));
    EXPECT_TRUE(std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

TEST(Program, ErrorBoxIsACriticalBoxTitledQuorvelWhoseTextEndsWithAFullStop) {
    MessageBoxReporter box(nullptr);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Queued before report, which blocks while the box is open: the timer fires in the box's own
    // event loop. The text, title and icon are copied out there, and accept then lets report
    // return. Without it the test would hang.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Leaves only the lambda; the checks after report still run and fail on the values left
        // unset.
        ASSERT_NE(shown, nullptr);
        title = shown->windowTitle();
        text = shown->text();
        icon = shown->icon();
        shown->accept();
    });
    box.report("ファイル /x/a.lst は開けません");
    EXPECT_EQ(title, "Quorvel");
    EXPECT_EQ(text, QString::fromUtf8("ファイル /x/a.lst は開けません."));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

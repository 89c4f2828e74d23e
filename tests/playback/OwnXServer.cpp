// SPDX-License-Identifier: GPL-3.0-or-later
#include "OwnXServer.h"
#include "Sanitizers.h"
#include "TwoScreenX.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Runs the current test a second time in a child process that draws on a private X server, and
// reports how that went. RunCurrentTestOnOwnX gets the server, from TwoScreenX or StartXvfb, and
// RunAgainOn starts this same binary there with kOnOwnX set. A test must ask OnOwnX first and do
// its work when it is true, or each run would start another.
constexpr const char* kOnOwnX = "QUORVEL_TEST_ON_OWN_X";

// Starts a one-screen Xvfb on a free display and returns its number, or -1 when none started.
int StartXvfb(QProcess& server, const QString& program) {
    // Spreads test processes that run side by side over different displays: process 1234 begins at
    // 434 and tries up to 453.
    const int first = 200 + static_cast<int>(QCoreApplication::applicationPid() % 500);
    for (int display = first; display < first + 20; ++display) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            continue;
        server.start(program,
                     {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                      QStringLiteral("-noreset")});
        if (!server.waitForStarted(2000))
            continue;
        // A started process does not yet take clients; its socket shows that it listens. Waits at
        // most 100 times 50 ms, 5 s.
        for (int wait = 0; wait < 100 && server.state() == QProcess::Running && !QFileInfo::exists(socket);
             ++wait)
            QThread::msleep(50);
        if (server.state() == QProcess::Running && QFileInfo::exists(socket))
            return display;
        // The same QProcess is started again for the next display, which it refuses while still
        // running.
        server.kill();
        server.waitForFinished(2000);
    }
    return -1;
}

// Runs the current test again, alone, on the display, and waits for it (a minute at most).
void RunAgainOn(const QString& display, OwnXRun& result) {
    // Null outside a running test, so this must be called from a test's body.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess self;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QString::fromLatin1(kOnOwnX), QStringLiteral("1"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QString::fromStdString(AsanOptionsWithoutLeakCheck()));
    self.setProcessEnvironment(env);
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    const bool finished = self.waitForFinished(60000);
    if (!finished)
        self.kill();
    // The exit code means nothing after a crash, so a normal exit is asked for as well.
    result.passed = finished && self.exitStatus() == QProcess::NormalExit && self.exitCode() == 0;
    result.output = self.readAll().toStdString();
}

} // namespace

bool OnOwnX() {
    return qEnvironmentVariableIsSet(kOnOwnX);
}

OwnXRun RunCurrentTestOnOwnX(XScreens screens) {
    OwnXRun result;
    if (screens == XScreens::ComputerAndTv) {
        // Lives to the end of this block, and so outlasts the second run.
        const TwoScreenX server;
        result.why = server.failure();
        result.started = !server.display().empty();
        if (result.started)
            RunAgainOn(QString::fromStdString(server.display()), result);
        return result;
    }
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        result.why = "no Xvfb";
        return result;
    }
    QProcess server;
    const int display = StartXvfb(server, xvfb);
    if (display < 0) {
        result.why = "no Xvfb could start";
        return result;
    }
    result.started = true;
    RunAgainOn(QStringLiteral(":%1").arg(display), result);
    server.terminate();
    server.waitForFinished(5000);
    return result;
}

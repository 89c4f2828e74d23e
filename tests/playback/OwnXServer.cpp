#include "OwnXServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr const char* kOnOwnX = "QUORVEL_TEST_ON_OWN_X";

QString ScreenSize(XScreens screens) {
    return screens == XScreens::One ? QStringLiteral("1280x1024x24") : QStringLiteral("3200x1080x24");
}

// Starts Xvfb on a free display and returns its number, or -1 when none started.
int StartXvfb(QProcess& server, const QString& program, XScreens screens) {
    const int first = 200 + static_cast<int>(QCoreApplication::applicationPid() % 500);
    for (int display = first; display < first + 20; ++display) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            continue;
        server.start(program, {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                               QStringLiteral("0"), ScreenSize(screens), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!server.waitForStarted(2000))
            continue;
        for (int wait = 0; wait < 100 && server.state() == QProcess::Running && !QFileInfo::exists(socket);
             ++wait)
            QThread::msleep(50);
        if (server.state() == QProcess::Running && QFileInfo::exists(socket))
            return display;
        server.kill();
        server.waitForFinished(2000);
    }
    return -1;
}

// The two monitors of the one X screen, as the program's users have them; Qt takes each for a screen.
bool SetMonitors(const QString& xrandr, int display) {
    const QString name = QStringLiteral(":%1").arg(display);
    const QStringList monitors[] = {
        {QStringLiteral("*COMPUTER"), QStringLiteral("1280/339x800/212+0+0"), QStringLiteral("screen")},
        {QStringLiteral("TV"), QStringLiteral("1920/508x1080/286+1280+0"), QStringLiteral("none")},
    };
    for (const QStringList& monitor : monitors) {
        QProcess run;
        run.start(xrandr, QStringList{QStringLiteral("-d"), name, QStringLiteral("--setmonitor")} + monitor);
        if (!run.waitForFinished(10000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            return false;
    }
    return true;
}

} // namespace

bool OnOwnX() {
    return qEnvironmentVariableIsSet(kOnOwnX);
}

OwnXRun RunCurrentTestOnOwnX(XScreens screens) {
    OwnXRun result;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    if (xvfb.isEmpty() || (screens == XScreens::ComputerAndTv && xrandr.isEmpty())) {
        result.why = "no Xvfb or xrandr";
        return result;
    }
    QProcess server;
    const int display = StartXvfb(server, xvfb, screens);
    if (display < 0) {
        result.why = "no Xvfb could start";
        return result;
    }
    result.started = true;
    if (screens == XScreens::ComputerAndTv && !SetMonitors(xrandr, display)) {
        result.output = "xrandr could not set the monitors";
    } else {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess self;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
        env.insert(QString::fromLatin1(kOnOwnX), QStringLiteral("1"));
        self.setProcessEnvironment(env);
        self.setProcessChannelMode(QProcess::MergedChannels);
        self.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
        const bool finished = self.waitForFinished(60000);
        if (!finished)
            self.kill();
        result.passed = finished && self.exitStatus() == QProcess::NormalExit && self.exitCode() == 0;
        result.output = self.readAll().toStdString();
    }
    server.terminate();
    server.waitForFinished(5000);
    return result;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clips.h"
#include "MprisState.h"
#include "ProgramRun.h"
#include "Pump.h"
#include "SessionBus.h"
#include "TempDir.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QObject>
#include <QVariantMap>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Everything the player announced on the bus, as it came.
class BusWatcher : public QObject {
    Q_OBJECT
public:
    explicit BusWatcher(const SessionBus& bus)
        : connection(QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "watcher")) {
        const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
        connection.connect({}, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), this,
                           SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        connection.connect({}, path, QStringLiteral("org.mpris.MediaPlayer2.Player"),
                           QStringLiteral("Seeked"), this, SLOT(seeked(qlonglong)));
    }
    ~BusWatcher() override { QDBusConnection::disconnectFromBus("watcher"); }

    bool connected() const { return connection.isConnected(); }
    std::vector<QVariantMap> changes;
    std::vector<qlonglong> seeks;

    // The metadata last announced (nested in the signal as D-Bus data, not yet a map).
    QVariantMap latestMetadata() const {
        const std::optional<QVariant> value = latest(QStringLiteral("Metadata"));
        return value ? qdbus_cast<QVariantMap>(value->value<QDBusArgument>()) : QVariantMap();
    }
    // The value of the latest announcement of a property, or nothing.
    std::optional<QVariant> latest(const QString& name) const {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            if (it->contains(name))
                return it->value(name);
        return std::nullopt;
    }

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == QStringLiteral("org.mpris.MediaPlayer2.Player"))
            changes.push_back(changed);
    }
    void seeked(qlonglong position) { seeks.push_back(position); }

private:
    QDBusConnection connection;
};

// The desktop's side: playerctl and dbus-send on the test's bus, aimed at the player alone.
class Desktop {
public:
    explicit Desktop(const SessionBus& b) : bus(b) {}

    CommandResult playerctl(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"playerctl", "--player=quorvel"});
        return RunCommand(arguments, bus.clientEnvironment(), true);
    }
    // What playerctl says, without the line end.
    std::string ask(const std::vector<std::string>& arguments) const {
        std::string out = playerctl(arguments).output;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
    double seconds() const { return std::strtod(ask({"position"}).c_str(), nullptr); }
    // playerctl quotes an object path.
    std::string trackId() const {
        std::string id = ask({"metadata", "mpris:trackid"});
        if (id.size() >= 2 && id.front() == '\'' && id.back() == '\'')
            id = id.substr(1, id.size() - 2);
        return id;
    }
    // A method call on the player's object, as a client without playerctl makes it.
    CommandResult call(const std::string& method, const std::vector<std::string>& arguments = {}) const {
        std::vector<std::string> argv{"dbus-send",
                                      "--bus=" + bus.address(),
                                      "--print-reply",
                                      "--dest=org.mpris.MediaPlayer2.quorvel",
                                      "/org/mpris/MediaPlayer2",
                                      method};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunCommand(argv, {}, true);
    }
    // A property as dbus-send prints it.
    std::string property(const std::string& interface, const std::string& name) const {
        return call("org.freedesktop.DBus.Properties.Get", {"string:" + interface, "string:" + name}).output;
    }
    // Until playerctl says what is expected (or the deadline passes); the bus events keep flowing meanwhile.
    bool waitFor(const std::vector<std::string>& question, const std::string& answer) const {
        return PumpUntil([&] { return ask(question) == answer; }, 20000);
    }

private:
    const SessionBus& bus;
};

RunOptions WithEnvironment(const EnvironmentChanges& environment) {
    RunOptions options;
    options.environment = environment;
    return options;
}

// The names of the properties announced, for a failure's message.
std::string Names(const std::vector<QVariantMap>& changes) {
    std::string names;
    for (const QVariantMap& change : changes)
        for (auto it = change.begin(); it != change.end(); ++it)
            names += it.key().toStdString() + "=" + it.value().toString().toStdString() + " ";
    return names;
}

std::string Lines(const std::vector<std::string>& paths) {
    std::string text;
    for (const auto& p : paths)
        text += p + "\r\n";
    return text;
}

// The quoted strings of a reply dbus-send printed, in order.
std::vector<std::string> PrintedStrings(const std::string& printed) {
    std::vector<std::string> strings;
    const std::string tag = "string \"";
    for (std::size_t at = printed.find(tag); at != std::string::npos; at = printed.find(tag, at)) {
        at += tag.size();
        const std::size_t end = printed.find('"', at);
        strings.push_back(printed.substr(at, end - at));
        at = end;
    }
    return strings;
}

// The media types the built desktop entry opens.
std::vector<std::string> DesktopEntryMimeTypes() {
    const std::string entry = ReadBytes(QUORVEL_BUILD_DIR "/data/org.quorvel.Quorvel.desktop");
    const std::string key = "\nMimeType=";
    std::vector<std::string> types;
    const std::size_t line = entry.find(key);
    if (line == std::string::npos)
        return types;
    const std::size_t lineEnd = entry.find('\n', line + 1);
    for (std::size_t at = line + key.size(), end; (end = entry.find(';', at)) < lineEnd; at = end + 1)
        types.push_back(entry.substr(at, end - at));
    return types;
}

} // namespace

// The built program with real clips on a session bus of the test's own: what playerctl asks for, the panel
// does, as its state over the bus and the files it leaves at exit show.
TEST(Mpris, TheDesktopDrivesThePanel) {
    SessionBus bus;
    ProgramFolderFixture prog;
    std::ofstream(prog.folder() + "Quorvel.ini")
        << "[List]\r\nSAVELOAD=1\r\nRANDOM=0\r\nLISTPLAY=0\r\nREPEAT=0\r\nCHOMBO=0\r\n";
    const std::vector<std::string> clips{ClipPath("long.mpg"), ClipPath("short1.mpg"),
                                         ClipPath("short2.mpg")};
    ProgramRun run(prog, clips, WithEnvironment(bus.clientEnvironment()));
    const Desktop desktop(bus);

    // The first clip plays from the start, as the command line asks.
    ASSERT_TRUE(desktop.waitFor({"status"}, "Playing")) << run.errorOutput() << bus.log();
    EXPECT_EQ(desktop.ask({"metadata", "xesam:title"}), "long.mpg");
    EXPECT_EQ(desktop.ask({"metadata", "xesam:url"}), FileUrl(clips[0]));
    const long long length = std::atoll(desktop.ask({"metadata", "mpris:length"}).c_str());
    EXPECT_GT(length, 11'500'000);
    EXPECT_LT(length, 12'500'000);

    // While the clip plays on, the ten progress ticks of a second announce nothing. Only the clip's length
    // may be announced once more: on a busy machine the scan of its timestamps can end after the start.
    BusWatcher watcher(bus);
    ASSERT_TRUE(watcher.connected());
    ASSERT_TRUE(PumpUntil([&] { return desktop.seconds() >= 1.0; }));
    EXPECT_LE(watcher.changes.size(), 1u) << Names(watcher.changes);
    for (const QVariantMap& change : watcher.changes)
        EXPECT_EQ(change.keys(), QStringList{"Metadata"}) << Names(watcher.changes);
    const std::size_t beforePause = watcher.changes.size();

    ASSERT_EQ(desktop.playerctl({"pause"}).status, 0);
    EXPECT_TRUE(desktop.waitFor({"status"}, "Paused"));
    ASSERT_TRUE(PumpUntil([&] { return watcher.changes.size() > beforePause; }));
    EXPECT_EQ(watcher.changes[beforePause], (QVariantMap{{"PlaybackStatus", "Paused"}}))
        << Names(watcher.changes);

    desktop.playerctl({"play"});
    EXPECT_TRUE(desktop.waitFor({"status"}, "Playing"));
    const std::string firstTrack = desktop.trackId();
    desktop.playerctl({"next"});
    EXPECT_TRUE(desktop.waitFor({"metadata", "xesam:title"}, "short1.mpg"));
    // The next clip is announced, without a passing stop.
    ASSERT_TRUE(PumpUntil([&] { return watcher.latestMetadata().value("xesam:title") == "short1.mpg"; }));
    for (const QVariantMap& change : watcher.changes)
        EXPECT_NE(change.value("PlaybackStatus"), "Stopped");
    desktop.playerctl({"previous"});
    EXPECT_TRUE(desktop.waitFor({"metadata", "xesam:title"}, "long.mpg"));
    EXPECT_EQ(desktop.ask({"status"}), "Playing");

    // SetPosition on the clip that plays; then one aimed at a clip that plays no more, which does nothing;
    // then a relative seek.
    EXPECT_EQ(desktop.playerctl({"position", "5"}).status, 0);
    EXPECT_GE(desktop.seconds(), 5.0);
    ASSERT_TRUE(PumpUntil([&] { return !watcher.seeks.empty(); }));
    EXPECT_NEAR(static_cast<double>(watcher.seeks.back()), 5e6, 2e5);
    EXPECT_NE(firstTrack, desktop.trackId());
    const CommandResult stale =
        desktop.call("org.mpris.MediaPlayer2.Player.SetPosition", {"objpath:" + firstTrack, "int64:1000000"});
    EXPECT_EQ(stale.status, 0) << stale.output;
    EXPECT_GE(desktop.seconds(), 5.0);
    desktop.playerctl({"position", "3+"});
    EXPECT_GE(desktop.seconds(), 8.0);

    desktop.playerctl({"volume", "0.3"});
    EXPECT_TRUE(desktop.waitFor({"volume"}, "0.300000"));
    for (const char* loop : {"Track", "None", "Playlist"}) {
        desktop.playerctl({"loop", loop});
        EXPECT_TRUE(desktop.waitFor({"loop"}, loop)) << loop;
    }
    desktop.playerctl({"shuffle", "On"});
    EXPECT_TRUE(desktop.waitFor({"shuffle"}, "On"));

    // Quit closes the panel as its close box does: the playlist and the settings are written.
    const CommandResult quit = desktop.call("org.mpris.MediaPlayer2.Quit");
    EXPECT_EQ(quit.status, 0) << quit.output;
    EXPECT_EQ(run.waitExit(30s), 0) << run.errorOutput();
    EXPECT_EQ(run.errorOutput().find("error box"), std::string::npos) << run.errorOutput();
    EXPECT_EQ(ReadBytes(prog.folder() + "default.lst"), Lines(clips));
    const std::string ini = ReadBytes(prog.folder() + "Quorvel.ini");
    for (const char* line : {"LISTPLAY=1\r\n", "REPEAT=1\r\n", "RANDOM=1\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
    EXPECT_NE(ReadBytes(prog.folder() + "decoder.state").find("volume=30"), std::string::npos);
}

// A URI opened from the desktop enters the playlist as a drop would and plays; one a drop would not take is
// refused; a clip that cannot play shows the same error box as the play button, and the caller is answered
// all the same.
TEST(Mpris, OpenUriPlaysAndAFailureShowsThePanelsErrorBox) {
    SessionBus bus;
    ProgramFolderFixture prog;
    TempDir files;
    const std::string bad = files.write("bad.mpg", std::string(4096, 'x'));
    std::ofstream(prog.folder() + "Quorvel.ini") << "[List]\r\nSAVELOAD=1\r\nRANDOM=0\r\n";
    std::ofstream(prog.folder() + "default.lst").flush();
    ProgramRun run(prog, {}, WithEnvironment(bus.clientEnvironment()));
    const Desktop desktop(bus);
    ASSERT_TRUE(desktop.waitFor({"status"}, "Stopped")) << run.errorOutput() << bus.log();

    // Who the player is, and what it may be asked for with nothing playing.
    const struct {
        const char* interface;
        const char* name;
        const char* value;
    } properties[] = {
        {"org.mpris.MediaPlayer2", "Identity", "string \"Quorvel\""},
        {"org.mpris.MediaPlayer2", "DesktopEntry", "string \"org.quorvel.Quorvel\""},
        {"org.mpris.MediaPlayer2", "SupportedUriSchemes", "string \"file\"\n"},
        {"org.mpris.MediaPlayer2", "CanQuit", "boolean true"},
        {"org.mpris.MediaPlayer2.Player", "CanPlay", "boolean false"},
        {"org.mpris.MediaPlayer2.Player", "CanSeek", "boolean false"},
        {"org.mpris.MediaPlayer2.Player", "CanControl", "boolean true"},
        {"org.mpris.MediaPlayer2.Player", "Position", "int64 0"},
    };
    for (const auto& p : properties) {
        const std::string printed = desktop.property(p.interface, p.name);
        EXPECT_NE(printed.find(p.value), std::string::npos) << p.name << ": " << printed;
    }
    // It offers the media types the desktop entry opens, and no other.
    const std::vector<std::string> types = DesktopEntryMimeTypes();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(PrintedStrings(desktop.property("org.mpris.MediaPlayer2", "SupportedMimeTypes")), types);

    EXPECT_EQ(desktop.playerctl({"open", FileUrl(ClipPath("short2.mpg"))}).status, 0);
    EXPECT_TRUE(desktop.waitFor({"metadata", "xesam:title"}, "short2.mpg"));
    EXPECT_EQ(desktop.ask({"status"}), "Playing");

    const CommandResult refused = desktop.call("org.mpris.MediaPlayer2.Player.OpenUri",
                                               {"string:" + FileUrl(files.write("notes.txt", "x"))});
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("InvalidArgs"), std::string::npos) << refused.output;

    const CommandResult failing =
        desktop.call("org.mpris.MediaPlayer2.Player.OpenUri", {"string:" + FileUrl(bad)});
    EXPECT_EQ(failing.status, 0) << failing.output;
    EXPECT_TRUE(run.waitForOutput("error box: ", 20s)) << run.errorOutput();
    EXPECT_NE(run.errorOutput().find(bad), std::string::npos) << run.errorOutput();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(30s), 0) << run.errorOutput();
    EXPECT_EQ(ReadBytes(prog.folder() + "default.lst"), Lines({ClipPath("short2.mpg"), bad}));
}

// A console or a CI machine has no session bus: the panel runs as before and says nothing about it.
TEST(Mpris, WithoutASessionBusThePanelRunsAndSaysNothing) {
    ProgramFolderFixture prog;
    std::ofstream(prog.folder() + "Quorvel.ini") << "[List]\r\nSAVELOAD=1\r\n";
    const EnvironmentChanges withoutBus[] = {
        {}, // the run's own: an address where no bus listens
        {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"DISPLAY", std::nullopt}},
    };
    for (const auto& environment : withoutBus) {
        ProgramRun run(prog, {ClipPath("short1.mpg")}, WithEnvironment(environment));
        ASSERT_TRUE(run.waitUntilRunning(20s)) << run.errorOutput();
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitExit(30s), 0);
        EXPECT_EQ(run.errorOutput(), "");
        EXPECT_EQ(ReadBytes(prog.folder() + "default.lst"), ClipPath("short1.mpg") + "\r\n");
    }
}

#include "MprisTest.moc"

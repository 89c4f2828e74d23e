// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clips.h"
#include "MprisState.h"
#include "ProgramRun.h"
#include "Pump.h"
#include "SessionBus.h"
#include "TempDir.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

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

const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");

// A client of the player through Qt's D-Bus module, for what dbus-send cannot say or show: values that are
// no numbers, and the name and text of the error a call is answered with.
class BusClient {
public:
    explicit BusClient(const SessionBus& bus)
        : connection(QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "client")) {}
    ~BusClient() { QDBusConnection::disconnectFromBus("client"); }

    bool connected() const { return connection.isConnected(); }
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {}) {
        return connection.call(message(interface, method, arguments), QDBus::Block, 20000);
    }
    // A call sent without waiting for its answer, so the next one follows right behind.
    QDBusPendingCall send(const QString& interface, const QString& method,
                          const QVariantList& arguments = {}) {
        return connection.asyncCall(message(interface, method, arguments), 20000);
    }
    QDBusMessage set(const QString& name, const QVariant& value, const QString& interface = kPlayer) {
        return call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {interface, name, QVariant::fromValue(QDBusVariant(value))});
    }
    QVariant get(const QString& interface, const QString& name) {
        const QDBusMessage reply =
            call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().front().value<QDBusVariant>().variant();
    }

private:
    static QDBusMessage message(const QString& interface, const QString& method,
                                const QVariantList& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.quorvel"),
                                           QStringLiteral("/org/mpris/MediaPlayer2"), interface, method);
        message.setArguments(arguments);
        return message;
    }

    QDBusConnection connection;
};

// How a call was answered, for comparing and for a failure's message: "" for success, else the error's
// name and its text.
std::string Answer(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage)
        return "";
    return (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
}

std::string ErrorName(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName().toStdString() : "";
}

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

// The default playlist on and empty, random play off, and a clip at hand that cannot play; its path.
std::string WithABadClip(const ProgramFolderFixture& prog, const TempDir& files) {
    std::ofstream(prog.folder() + "Quorvel.ini") << "[List]\r\nSAVELOAD=1\r\nRANDOM=0\r\n";
    std::ofstream(prog.folder() + "default.lst").flush();
    return files.write("bad.mpg", std::string(4096, 'x'));
}

} // namespace

// Qt's values as text in a failure's message.
static void PrintTo(const QVariant& value, std::ostream* out) {
    *out << (value.isValid() ? value.typeName() : "invalid") << " " << value.toString().toStdString();
}

static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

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
    const std::string bad = WithABadClip(prog, files);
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

// While an error box waits for the person at the panel, a remote command or property write is not carried
// out, and its caller is told so and why, whatever it asked; Raise is carried out. Quit is never refused: it
// closes the box and the panel, and the program ends as a close box ends it, saving what a close saves.
TEST(Mpris, WhileAnErrorBoxIsOpenCommandsAreRefusedWithAReasonAndQuitStillCloses) {
    SessionBus bus;
    ProgramFolderFixture prog;
    TempDir files;
    const std::string bad = WithABadClip(prog, files);
    ProgramRun run(prog, {}, WithEnvironment(bus.clientEnvironment()));
    const Desktop desktop(bus);
    ASSERT_TRUE(desktop.waitFor({"status"}, "Stopped")) << run.errorOutput() << bus.log();
    BusClient client(bus);
    ASSERT_TRUE(client.connected());
    const double volume = client.get(kPlayer, "Volume").toDouble();

    // A clip that cannot be opened, and Play right behind it: the clip's box opens and stays open, as nobody
    // is there to answer it, and Play, which comes while the clip's command still shows its box, is not
    // carried out.
    QDBusPendingCall opened = client.send(kPlayer, "OpenUri", {QString::fromStdString(FileUrl(bad))});
    QDBusPendingCall behind = client.send(kPlayer, "Play");
    opened.waitForFinished();
    behind.waitForFinished();
    ASSERT_EQ(Answer(opened.reply()), "");
    ASSERT_TRUE(run.waitForOutput("error box: ", 20s)) << run.errorOutput();
    EXPECT_EQ(ErrorName(behind.reply()), "org.quorvel.Quorvel.Error.Busy") << Answer(behind.reply());

    using Send = QDBusMessage (*)(BusClient&);
    const struct {
        const char* what;
        Send send;
    } refused[] = {
        {"Play", [](BusClient& c) { return c.call(kPlayer, "Play"); }},
        {"Pause", [](BusClient& c) { return c.call(kPlayer, "Pause"); }},
        {"PlayPause", [](BusClient& c) { return c.call(kPlayer, "PlayPause"); }},
        {"Stop", [](BusClient& c) { return c.call(kPlayer, "Stop"); }},
        {"Next", [](BusClient& c) { return c.call(kPlayer, "Next"); }},
        {"Previous", [](BusClient& c) { return c.call(kPlayer, "Previous"); }},
        {"Seek", [](BusClient& c) { return c.call(kPlayer, "Seek", {qlonglong{1'000'000}}); }},
        {"SetPosition",
         [](BusClient& c) {
             const QDBusObjectPath track(QStringLiteral("/org/quorvel/Quorvel/Entry0/Start1"));
             return c.call(kPlayer, "SetPosition", {QVariant::fromValue(track), qlonglong{0}});
         }},
        {"OpenUri",
         [](BusClient& c) {
             return c.call(kPlayer, "OpenUri", {QString::fromStdString(FileUrl(ClipPath("short1.mpg")))});
         }},
        {"Volume", [](BusClient& c) { return c.set("Volume", 0.25); }},
        {"Shuffle", [](BusClient& c) { return c.set("Shuffle", true); }},
        {"LoopStatus", [](BusClient& c) { return c.set("LoopStatus", QStringLiteral("Playlist")); }},
        {"Rate", [](BusClient& c) { return c.set("Rate", 1.0); }},
    };
    for (const auto& r : refused) {
        const QDBusMessage reply = r.send(client);
        EXPECT_EQ(ErrorName(reply), "org.quorvel.Quorvel.Error.Busy") << r.what << ": " << Answer(reply);
        EXPECT_NE(reply.errorMessage().indexOf("an error message is open"), -1)
            << r.what << ": " << Answer(reply);
    }
    // Nothing of it reached the panel.
    EXPECT_EQ(client.get(kPlayer, "PlaybackStatus").toString(), "Stopped");
    EXPECT_EQ(client.get(kPlayer, "Volume").toDouble(), volume);
    EXPECT_EQ(client.get(kPlayer, "Shuffle").toBool(), false);
    EXPECT_EQ(client.get(kPlayer, "LoopStatus").toString(), "None");
    EXPECT_EQ(Answer(client.call(kRoot, "Raise")), "");
    EXPECT_EQ(client.get(kRoot, "CanQuit").toBool(), true);

    EXPECT_EQ(Answer(client.call(kRoot, "Quit")), "");
    EXPECT_EQ(run.waitExit(30s), 0) << run.errorOutput();
    const std::string errors = run.errorOutput();
    EXPECT_EQ(errors.find("error box: "), errors.rfind("error box: ")) << "more than the one box:\n"
                                                                       << errors;
    // What a close saves: the playlist, and the panel's settings, its place among them.
    EXPECT_EQ(ReadBytes(prog.folder() + "default.lst"), Lines({bad}));
    const std::string ini = ReadBytes(prog.folder() + "Quorvel.ini");
    EXPECT_NE(ini.find("[Window]\r\nTOP="), std::string::npos) << ini;
}

// A volume that is no number is refused and changes nothing, at the panel or in the decoder, which keeps
// playing as loud as before; an infinite one is held within the range as any volume out of it.
TEST(Mpris, AVolumeThatIsNoNumberIsRefusedAndChangesNothing) {
    SessionBus bus;
    ProgramFolderFixture prog;
    std::ofstream(prog.folder() + "Quorvel.ini") << "[List]\r\nSAVELOAD=0\r\nRANDOM=0\r\n";
    ProgramRun run(prog, {ClipPath("long.mpg")}, WithEnvironment(bus.clientEnvironment()));
    const Desktop desktop(bus);
    ASSERT_TRUE(desktop.waitFor({"status"}, "Playing")) << run.errorOutput() << bus.log();
    BusClient client(bus);
    ASSERT_TRUE(client.connected());

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::string invalid = "org.freedesktop.DBus.Error.InvalidArgs";
    const struct {
        double volume;
        std::string error; // "" for none
        double after;
    } writes[] = {
        {0.3, "", 0.3},        {kNaN, invalid, 0.3}, {kInfinity, "", 1.0},  {-kNaN, invalid, 1.0},
        {-kInfinity, "", 0.0}, {0.45, "", 0.45},     {kNaN, invalid, 0.45},
    };
    for (const auto& w : writes) {
        const QDBusMessage reply = client.set("Volume", w.volume);
        EXPECT_EQ(ErrorName(reply), w.error) << w.volume << ": " << Answer(reply);
        EXPECT_EQ(client.get(kPlayer, "Volume").toDouble(), w.after) << w.volume;
    }

    EXPECT_EQ(Answer(client.call(kRoot, "Quit")), "");
    EXPECT_EQ(run.waitExit(30s), 0) << run.errorOutput();
    // The decoder's own volume, as it kept it for the next run.
    const std::string state = ReadBytes(prog.folder() + "decoder.state");
    EXPECT_NE(state.find("volume=45\n"), std::string::npos) << state;
}

// A property write the player cannot carry out is answered with an error that says why, and changes
// nothing: a value that breaks the property's rules, a value of another type, a property that is read-only or
// that is not there. Reads answer as before, and the object describes its properties interface once.
TEST(Mpris, PropertyWritesThatCannotBeCarriedOutSayWhy) {
    SessionBus bus;
    ProgramFolderFixture prog;
    std::ofstream(prog.folder() + "Quorvel.ini") << "[List]\r\nSAVELOAD=0\r\nRANDOM=0\r\n";
    ProgramRun run(prog, {}, WithEnvironment(bus.clientEnvironment()));
    const Desktop desktop(bus);
    ASSERT_TRUE(desktop.waitFor({"status"}, "Stopped")) << run.errorOutput() << bus.log();
    BusClient client(bus);
    ASSERT_TRUE(client.connected());

    const std::string invalid = "org.freedesktop.DBus.Error.InvalidArgs";
    const struct {
        QString interface;
        const char* name;
        QVariant value;
        std::string error; // "" for none
        QVariant after;    // the property read back
    } writes[] = {
        {kPlayer, "LoopStatus", QStringLiteral("Shuffle"), invalid, QStringLiteral("None")},
        {kPlayer, "LoopStatus", QStringLiteral("Track"), "", QStringLiteral("Track")},
        {kPlayer, "Rate", 2.0, invalid, 1.0},
        {kPlayer, "Rate", 1.0, "", 1.0},
        {kPlayer, "Shuffle", true, "", true},
        {kPlayer, "Shuffle", QStringLiteral("no"), invalid, true},
        {kPlayer, "Volume", QStringLiteral("0.5"), invalid, 1.0},
        {kPlayer, "Volume", 0, "", 0.0},
        {kRoot, "CanQuit", false, "org.freedesktop.DBus.Error.PropertyReadOnly", true},
        {kPlayer, "Loudness", 0.5, "org.freedesktop.DBus.Error.UnknownProperty", {}},
        {QStringLiteral("org.example.Player"),
         "Volume",
         0.5,
         "org.freedesktop.DBus.Error.UnknownInterface",
         {}},
    };
    for (const auto& w : writes) {
        const QDBusMessage reply = client.set(w.name, w.value, w.interface);
        EXPECT_EQ(ErrorName(reply), w.error) << w.name << ": " << Answer(reply);
        EXPECT_EQ(reply.errorMessage().isEmpty(), w.error.empty()) << w.name << ": " << Answer(reply);
        EXPECT_EQ(client.get(w.interface, w.name), w.after) << w.name;
    }

    const QDBusMessage all =
        client.call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"), {kPlayer});
    ASSERT_EQ(Answer(all), "");
    const QStringList names = qdbus_cast<QVariantMap>(all.arguments().front()).keys();
    EXPECT_EQ(names, (QStringList{"CanControl", "CanGoNext", "CanGoPrevious", "CanPause", "CanPlay",
                                  "CanSeek", "LoopStatus", "MaximumRate", "Metadata", "MinimumRate",
                                  "PlaybackStatus", "Position", "Rate", "Shuffle", "Volume"}));
    const QDBusMessage described =
        client.call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    ASSERT_EQ(Answer(described), "");
    const QString xml = described.arguments().front().toString();
    EXPECT_EQ(xml.count(QStringLiteral("<interface name=\"org.freedesktop.DBus.Properties\">")), 1)
        << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<interface name=\"org.mpris.MediaPlayer2.Player\">")), 1)
        << xml.toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitExit(30s), 0) << run.errorOutput();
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlsaMixer.h"
#include "PulseServer.h"
#include "TempDir.h"

#include <QLoggingCategory>
#include <alsa/asoundlib.h>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The process's environment changed for the life of the object, and ALSA's configuration read afresh, so
// that "default" is decided by the server this test runs (or by its absence).
class ClientEnvironment {
public:
    explicit ClientEnvironment(const EnvironmentChanges& changes) {
        for (const auto& [name, value] : changes) {
            const char* old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            apply(name, value);
        }
        snd_config_update_free_global();
    }
    ~ClientEnvironment() {
        for (const auto& [name, value] : saved)
            apply(name, value);
        snd_config_update_free_global();
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    EnvironmentChanges saved;
};

// ALSA's "default" on a PulseAudio server of the test's own: its "Master" is the default sink's mute.
struct PulseMixer : testing::Test {
    PulseServer server;
    ClientEnvironment client{server.clientEnvironment()};
    AlsaMixer mixer;
};

TEST_F(PulseMixer, MasterSwitchIsTheSinksMute) {
    ASSERT_TRUE(mixer.open("default"));
    ASSERT_TRUE(mixer.selectSwitch("Master"));
    EXPECT_EQ(mixer.muted(), false);
    for (const bool muted : {true, false, true}) {
        ASSERT_TRUE(mixer.setMuted(muted));
        EXPECT_EQ(server.sinkMuted(), muted);
    }
    // A change from elsewhere is what the next open reads.
    server.setSinkMuted(false);
    ASSERT_TRUE(mixer.open("default"));
    ASSERT_TRUE(mixer.selectSwitch("Master"));
    EXPECT_EQ(mixer.muted(), false);
    mixer.close();
    EXPECT_FALSE(mixer.setMuted(true)) << "nothing selected after close";
    EXPECT_FALSE(server.sinkMuted());
}

// An element the device lacks, and one without a playback switch (the server's capture element), are no line.
TEST_F(PulseMixer, ElementsThatAreNoLine) {
    ASSERT_TRUE(mixer.open("default"));
    for (const char* element : {"Line", "Capture", "PC Speaker", ""}) {
        EXPECT_FALSE(mixer.selectSwitch(element)) << element;
        EXPECT_EQ(mixer.muted(), std::nullopt) << element;
        EXPECT_FALSE(mixer.setMuted(true)) << element;
    }
    EXPECT_FALSE(server.sinkMuted());
}

// What libasound says about a device that is not there goes to the audio category, not to standard error.
TEST(AlsaMixer, LibraryComplaintsGoToTheLogNotToTheTerminal) {
    const struct {
        const char* name;
        EnvironmentChanges environment;
        const char* device;
    } cases[] = {
        {"no sound server at all", {{"PULSE_SERVER", "unix:/nonexistent/native"}}, "default"},
        {"a device name nobody defines", {}, "nosuchdevice"},
    };
    static std::vector<std::string> logged;
    QLoggingCategory::setFilterRules("quorvel.audio.debug=true");
    const auto previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (std::string(context.category) == "quorvel.audio")
                logged.push_back(text.toStdString());
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        ClientEnvironment client(c.environment);
        TempDir dir;
        const int err = ::open(dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int savedErr = ::dup(2);
        ::dup2(err, 2);
        AlsaMixer mixer;
        const bool opened = mixer.open(c.device);
        ::dup2(savedErr, 2);
        ::close(savedErr);
        ::close(err);
        EXPECT_FALSE(opened);
        EXPECT_EQ(ReadBytes(dir.file("stderr")), "");
        const bool fromLibrary = std::any_of(
            logged.begin(), logged.end(), [](const std::string& t) { return t.rfind("libasound", 0) == 0; });
        EXPECT_TRUE(fromLibrary) << "libasound's own words are kept";
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules("");
}

} // namespace

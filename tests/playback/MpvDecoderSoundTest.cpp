// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderSound.h"
#include "MpvDecoder.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A program folder with the outputs off; the decoder is made and started by each test, after it has put
// the state file it wants in place.
struct SoundRig {
    SoundRig() { folder.write("decoder.conf", "vo=null\nao=null\n"); }
    std::unique_ptr<MpvDecoder> start() {
        auto decoder = std::make_unique<MpvDecoder>(folder.path() + "/");
        decoder->DeviceStartUp();
        return decoder;
    }
    std::string state() const { return folder.file("decoder.state"); }
    TempDir folder;
};

// What the decoder starts with, for what its state file holds.
TEST(MpvDecoderSound, StartsWithTheVolumeAndMuteItKept) {
    const struct {
        const char* name;
        std::optional<std::string> file;
        std::int32_t volume;
        std::int16_t mute;
    } cases[] = {
        {"no file", std::nullopt, 100, 0},
        {"kept", "volume=30\nmute=yes\n", 30, -1},
        {"CR LF and blanks", " volume = 0 \r\n mute = no \r\n", 0, 0},
        {"volume only", "volume=55\n", 55, 0},
        {"damaged", "volume=loud\nmute=maybe\n", 100, 0},
        {"out of range", "volume=101\nmute=yes\n", 100, -1},
        {"negative", "volume=-1\n", 100, 0},
        {"binary", std::string("\0\xff\n=", 4), 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundRig rig;
        if (c.file)
            rig.folder.write("decoder.state", *c.file);
        const auto decoder = rig.start();
        EXPECT_EQ(decoder->DeviceGetVolume(), c.volume);
        EXPECT_EQ(decoder->DeviceGetMute(), c.mute);
    }
}

TEST(MpvDecoderSound, KeepsVolumeAndMuteAcrossRuns) {
    SoundRig rig;
    {
        const auto decoder = rig.start();
        decoder->DeviceSetVolume(30);
        decoder->DeviceSetMute(-1);
        decoder->DeviceShutDown();
    }
    EXPECT_EQ(ReadBytes(rig.state()), "volume=30\nmute=yes\n");
    {
        const auto decoder = rig.start();
        EXPECT_EQ(decoder->DeviceGetVolume(), 30);
        EXPECT_EQ(decoder->DeviceGetMute(), -1);
        decoder->DeviceSetMute(0); // shut down by its end
    }
    EXPECT_EQ(ReadBytes(rig.state()), "volume=30\nmute=no\n");
}

// The volume is held within 0..100 both ways; untouched defaults write no file at all.
TEST(MpvDecoderSound, VolumeIsHeldWithinItsRange) {
    SoundRig rig;
    const auto decoder = rig.start();
    for (const auto& [written, read] : {std::pair{150, 100}, {-5, 0}, {100, 100}, {0, 0}, {47, 47}}) {
        decoder->DeviceSetVolume(written);
        EXPECT_EQ(decoder->DeviceGetVolume(), read) << written;
    }
    decoder->DeviceSetVolume(100);
    decoder->DeviceShutDown();
    EXPECT_FALSE(FileExists(rig.state()));
}

// A state file that is not a plain file is neither waited on nor replaced.
TEST(MpvDecoderSound, OddStateFileIsLeftAlone) {
    SoundRig rig;
    ASSERT_EQ(::mkfifo(rig.state().c_str(), 0600), 0);
    const auto decoder = rig.start();
    EXPECT_EQ(decoder->DeviceGetVolume(), 100);
    decoder->DeviceSetVolume(20);
    decoder->DeviceShutDown();
    struct stat st {};
    ASSERT_EQ(::lstat(rig.state().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace

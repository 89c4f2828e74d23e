// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvDecoderStarting.h"
#include "Clips.h"
#include "MpvDecoder.h"
#include "Pump.h"
#include "TempDir.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct StartingRig {
    StartingRig() {
        folder.write("decoder.conf", "vo=null\nao=null\n");
        folder.write("decoder.state", "volume=30\nmute=yes\n");
    }
    TempDir folder;
    std::thread::id coreThread;
};

// mpv's core is made away from the caller's thread; the first call waits for it and the decoder made on it
// plays, with the state it kept.
TEST(MpvDecoderStarting, MakesTheCoreOnAThreadOfItsOwnThenPlaysOnIt) {
    StartingRig rig;
    MpvDecoderStarting starting(rig.folder.path() + "/", [&rig] {
        rig.coreThread = std::this_thread::get_id();
        return MakeMpvCore();
    });
    starting.DeviceStartUp();
    EXPECT_NE(rig.coreThread, std::this_thread::get_id());
    ASSERT_NE(starting.decoder(), nullptr);
    EXPECT_EQ(starting.failure(), "");
    EXPECT_EQ(starting.DeviceGetVolume(), 30);
    EXPECT_EQ(starting.DeviceGetMute(), -1);
    starting.setInputFileName(ClipPath("long.mpg"));
    starting.PlayerRun();
    EXPECT_GT(starting.Duration(), 0);
    EXPECT_EQ(starting.decoder()->InputFileName(), ClipPath("long.mpg"));
}

// A core that cannot come up leaves a decoder that does nothing and fails nothing further, and says why
// once asked: the program reports it then, once.
TEST(MpvDecoderStarting, ACoreThatFailsLeavesAnIdleDecoderAndItsReason) {
    StartingRig rig;
    MpvDecoderStarting starting(rig.folder.path() + "/", []() -> MpvHandle {
        throw DecoderUnavailable("libmpv could not be created");
    });
    EXPECT_NO_THROW({
        starting.DeviceStartUp();
        starting.setVideoOutputDevice(VideoOutput::Television);
        starting.setInputFileName(ClipPath("long.mpg"));
        starting.PlayerRun();
        starting.PlayerStop();
        starting.DeviceShutDown();
    });
    EXPECT_EQ(starting.Duration(), 0);
    EXPECT_EQ(starting.DeviceGetVolume(), 0);
    EXPECT_EQ(starting.decoder(), nullptr);
    EXPECT_EQ(starting.failure(), "libmpv could not be created");
}

// The panel sets the receiver of the decoder's events while it is being built: that must not wait for the
// core, and the receiver must reach the decoder once it is made.
TEST(MpvDecoderStarting, EventsSetBeforeTheCoreIsUpReachTheDecoder) {
    StartingRig rig;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> coreMade{false};
    MpvDecoderStarting starting(rig.folder.path() + "/", [released, &coreMade] {
        released.wait_for(std::chrono::seconds(20));
        coreMade = true;
        return MakeMpvCore();
    });
    struct Events : DecoderEvents {
        int followingStarted = 0;
        void CutReached() override {}
        void FollowingStarted() override { ++followingStarted; }
    } events;
    starting.setEvents(&events);
    EXPECT_FALSE(coreMade) << "setEvents waited for the core";
    release.set_value();
    starting.DeviceStartUp();
    starting.setInputFileName(ClipPath("short1.mpg"));
    starting.PlayerRun();
    starting.setFollowing(FollowingClip{300, ClipPath("short2.mpg")});
    EXPECT_TRUE(PumpUntil([&] { return events.followingStarted == 1; }));
}

} // namespace

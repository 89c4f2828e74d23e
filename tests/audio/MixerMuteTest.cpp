// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixerMute.h"
#include "MixerDouble.h"
#include "TempDir.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

// The mute logic on the mixer double, with a runtime folder of its own for the record.
struct MuteRig {
    explicit MuteRig(const std::vector<std::string>& elements = {"Master"}) : mixer(elements) {}

    MixerMute& start(std::int32_t line) {
        mute = std::make_unique<MixerMute>(
            mixer, record(), [this](const std::string& t) { warnings.push_back(t); }, run);
        mute->invertForRun(line);
        return *mute;
    }
    std::string record() const { return MuteRecordPath(runtime.path()); }
    std::optional<MuteRecord> recordNow() const {
        const MuteRecordRead read = ReadMuteRecord(record());
        return read.outcome == MuteRecordRead::Outcome::Found ? std::optional(read.record) : std::nullopt;
    }

    MixerDouble mixer;
    TempDir runtime;
    RunIdentity run = ThisRun();
    std::vector<std::string> warnings;
    std::unique_ptr<MixerMute> mute;
};

// Another run that has ended by now: this process's id under another start time.
RunIdentity GoneRun() {
    RunIdentity gone = ThisRun();
    gone.started += 1;
    return gone;
}

TEST(MixerMute, CallSequenceOfTheInversionAndTheRestore) {
    MuteRig rig;
    rig.start(0);
    EXPECT_EQ(rig.mixer.log, (Log{"open default", "select Master", "read Master", "open default",
                                  "select Master", "write Master=muted", "close"}));
    rig.mixer.log.clear();
    rig.mute->restoreAtExit();
    EXPECT_EQ(rig.mixer.log, (Log{"open default", "select Master", "write Master=sounding", "close"}));
    rig.mixer.log.clear();
    rig.mute.reset(); // restored once: the end of the panel writes nothing more
    EXPECT_EQ(rig.mixer.switchCalls(), Log{});
}

// A line sounding at start is muted for the run; a muted one sounds for the run. Each gets back what it had;
// the record says so while the line is inverted and is gone after.
TEST(MixerMute, InvertsTheLineForTheRunAndGivesItBackItsStateAtExit) {
    for (const bool mutedAtStart : {false, true}) {
        SCOPED_TRACE(mutedAtStart);
        MuteRig rig;
        rig.mixer.setMutedNow("Master", mutedAtStart);
        MixerMute& mute = rig.start(0);
        EXPECT_EQ(rig.mixer.muted("Master"), !mutedAtStart);
        EXPECT_EQ(mute.savedMixerMute(), mutedAtStart ? 1 : 0);
        EXPECT_EQ(rig.recordNow(), (MuteRecord{rig.run, "default", "Master", mutedAtStart ? 1 : 0}));

        mute.restoreAtExit();
        EXPECT_EQ(rig.mixer.muted("Master"), mutedAtStart);
        EXPECT_FALSE(FileExists(rig.record()));
        EXPECT_EQ(rig.warnings, Log{});
    }
}

// Each index acts on the element of its row, and only on it; an index outside the table never opens the
// mixer.
TEST(MixerMute, LineTableChoosesTheElement) {
    const std::vector<std::string> every{"Master", "IEC958", "Line", "Mic", "Synth",  "CD",
                                         "Phone",  "Beep",   "PCM",  "Aux", "Analog", "PC Speaker"};
    const struct {
        std::int32_t index;
        std::vector<std::string> elements;
        std::string acted; // "" = none
    } cases[] = {
        {0, every, "Master"},  {1, every, ""},
        {2, every, "IEC958"},  {3, every, "Line"},
        {4, every, "Mic"},     {5, every, "Synth"},
        {6, every, "CD"},      {7, every, "Phone"},
        {8, every, "Beep"},    {8, {"PC Speaker", "Master"}, "PC Speaker"},
        {9, every, "PCM"},     {10, every, "Aux"},
        {11, every, "Analog"}, {12, every, "Analog"},
        {-1, every, ""},       {13, every, ""},
        {INT_MIN, every, ""},  {INT_MAX, every, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " -> " << c.acted);
        MuteRig rig(c.elements);
        MixerMute& mute = rig.start(c.index);
        for (const auto& name : c.elements)
            EXPECT_EQ(rig.mixer.muted(name), name == c.acted) << name;
        EXPECT_EQ(mute.invertedElement(), c.acted.empty() ? std::nullopt : std::optional(c.acted));
        mute.restoreAtExit();
        for (const auto& name : c.elements)
            EXPECT_FALSE(rig.mixer.muted(name)) << name;
        if (c.acted.empty()) {
            EXPECT_EQ(rig.mixer.log, (Log{"close", "close"})) << "the mixer is never opened";
        }
    }
}

// Whatever fails, start-up and exit go on; nothing is written at exit and no record is left.
TEST(MixerMute, FailuresLeaveTheMixerAsItWas) {
    const struct {
        const char* name;
        void (*arrange)(MixerDouble&);
        Log switchCalls; // reads and writes over start and exit
    } cases[] = {
        {"the device cannot be opened", [](MixerDouble& m) { m.failing.insert("open"); }, {}},
        {"no device at all", [](MixerDouble& m) { m.devices.clear(); }, {}},
        {"the card lacks the line",
         [](MixerDouble& m) {
             m.devices["default"] = {{"PCM", {}}};
         },
         {}},
        {"the line has no switch",
         [](MixerDouble& m) { m.devices["default"]["Master"].hasSwitch = false; },
         {}},
        {"the read is refused", [](MixerDouble& m) { m.failing.insert("read"); }, {"read Master"}},
        {"the write is refused",
         [](MixerDouble& m) { m.failing.insert("write"); },
         {"read Master", "write Master=muted"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MuteRig rig;
        c.arrange(rig.mixer);
        const auto before = rig.mixer.devices;
        MixerMute& mute = rig.start(0);
        EXPECT_EQ(mute.invertedElement(), std::nullopt);
        EXPECT_FALSE(FileExists(rig.record()));
        mute.restoreAtExit();
        EXPECT_EQ(rig.mixer.switchCalls(), c.switchCalls);
        EXPECT_EQ(rig.mixer.devices.size(), before.size());
        if (!before.empty()) {
            for (const auto& [name, element] : before.at("default"))
                EXPECT_EQ(rig.mixer.muted(name), element.muted) << name;
        }
        EXPECT_FALSE(FileExists(rig.record()));
    }
}

// An exit write that fails keeps the record, so that the next start sets the line back.
TEST(MixerMute, RecordOutlivesAnExitThatCouldNotSetTheLineBack) {
    MuteRig rig;
    rig.run = GoneRun(); // by the time of the next start
    MixerMute& mute = rig.start(0);
    rig.mixer.failing.insert("open"); // the sound server went away during the run
    mute.restoreAtExit();
    EXPECT_TRUE(rig.mixer.muted("Master"));
    EXPECT_EQ(rig.recordNow(), (MuteRecord{rig.run, "default", "Master", 0}));
    EXPECT_EQ(rig.warnings.size(), 1u);

    // The next start, once the server is back.
    rig.mixer.failing.clear();
    rig.run.started += 1; // the next run
    rig.start(-1);
    EXPECT_FALSE(rig.mixer.muted("Master"));
    EXPECT_FALSE(FileExists(rig.record()));
}

// The record a killed run left behind: set back first when that run is gone, then this run goes on as usual.
TEST(MixerMute, LeftOverRecordOfAKilledRun) {
    const struct {
        const char* name;
        RunIdentity writer;     // who left the record
        bool masterMutedBefore; // as the killed run left the mixer
        std::int32_t line;      // this run's line
        Log switchCalls;        // this start's reads and writes
        bool masterMutedDuring;
        bool recordIsThisRuns; // else the old record is untouched
    } cases[] = {
        {"a gone run: set back, then inverted again",
         GoneRun(),
         true,
         0,
         {"write Master=sounding", "read Master", "write Master=muted"},
         true,
         true},
        {"a gone run, this run on no line", GoneRun(), true, -1, {"write Master=sounding"}, false, false},
        {"a run still alive: its record is its own", ThisRun(), true, -1, {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MuteRig rig;
        rig.run.started += 2; // this run is neither the writer nor its namesake
        rig.mixer.setMutedNow("Master", c.masterMutedBefore);
        const MuteRecord left{c.writer, "default", "Master", 0};
        WriteMuteRecord(rig.record(), left);
        MixerMute& mute = rig.start(c.line);
        EXPECT_EQ(rig.mixer.switchCalls(), c.switchCalls);
        EXPECT_EQ(rig.mixer.muted("Master"), c.masterMutedDuring);
        const bool setBack = c.writer != ThisRun();
        if (c.recordIsThisRuns) {
            EXPECT_EQ(rig.recordNow(), (MuteRecord{rig.run, "default", "Master", 0}));
        } else if (setBack) {
            EXPECT_FALSE(FileExists(rig.record()));
        } else {
            EXPECT_EQ(rig.recordNow(), left);
        }
        mute.restoreAtExit();
        EXPECT_EQ(FileExists(rig.record()), !setBack);
    }
}

// A record whose line cannot be set back at this start stays for a later one, unless this run's own
// inversion replaces it; a damaged record is dropped.
TEST(MixerMute, LeftOverRecordThatCannotBeActedOn) {
    {
        SCOPED_TRACE("its device cannot be reached now");
        MuteRig rig;
        const MuteRecord left{GoneRun(), "elsewhere", "Master", 0};
        WriteMuteRecord(rig.record(), left);
        rig.start(0).restoreAtExit();
        EXPECT_EQ(rig.recordNow(), left);
        EXPECT_EQ(rig.mixer.switchCalls(),
                  (Log{"read Master", "write Master=muted", "write Master=sounding"}));
    }
    {
        SCOPED_TRACE("this run's inversion fails: the old record is put back");
        MuteRig rig;
        const MuteRecord left{GoneRun(), "elsewhere", "Master", 0};
        WriteMuteRecord(rig.record(), left);
        rig.mixer.failing.insert("write");
        rig.start(0).restoreAtExit();
        EXPECT_EQ(rig.recordNow(), left);
    }
    {
        SCOPED_TRACE("damaged");
        MuteRig rig;
        rig.runtime.write("MixerMute.restore", "pid=12\nelement=Master\n");
        rig.start(-1);
        EXPECT_FALSE(FileExists(rig.record()));
        EXPECT_EQ(rig.mixer.switchCalls(), Log{});
    }
}

// A link at the record's name would send the record out of the runtime folder, where it outlives the run:
// it is said once and removed, and this run keeps its record in the folder as usual.
TEST(MixerMute, LinkAtTheRecordsNameIsRemovedNeverFollowed) {
    MuteRig rig;
    const TempDir elsewhere;
    const std::string outside = elsewhere.file("record");
    ASSERT_EQ(::symlink(outside.c_str(), rig.record().c_str()), 0);
    rig.start(0);
    EXPECT_EQ(rig.warnings,
              Log{rig.record() + " is a symbolic link, not a record of ours: it is removed, not followed"});
    EXPECT_EQ(rig.recordNow(), (MuteRecord{rig.run, "default", "Master", 0}));
    EXPECT_FALSE(FileExists(outside));
    rig.mute->restoreAtExit();
    EXPECT_FALSE(fs::exists(fs::symlink_status(rig.record())));
    EXPECT_FALSE(FileExists(outside));
    EXPECT_EQ(rig.warnings.size(), 1u);
}

// The panel may go without its exit sequence (an exception, an early return): the line still comes back.
TEST(MixerMute, EndOfTheObjectSetsTheLineBackWhenTheExitDidNot) {
    MuteRig rig;
    rig.start(0);
    EXPECT_TRUE(rig.mixer.muted("Master"));
    rig.mute.reset();
    EXPECT_FALSE(rig.mixer.muted("Master"));
    EXPECT_FALSE(FileExists(rig.record()));
}

} // namespace

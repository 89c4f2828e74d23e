// SPDX-License-Identifier: GPL-3.0-or-later
#include "MprisPanel.h"
#include "Form1Rig.h"
#include "Pump.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// The real panel on the decoder double with the remote control beside it, as the program wires them. The
// playlist holds three clips, entry 0 selected, nothing playing.
struct RemoteRig : Form1Rig {
    std::unique_ptr<MprisPanel> remote;

    explicit RemoteRig(const std::string& settings = "[List]\r\nRANDOM=0\r\n") {
        prog.write("Quorvel.ini", settings);
        decoder.duration = 10000;
        start();
        form->playlist().append(clips());
        form->playlist().selectAfterIntake();
        remote = std::make_unique<MprisPanel>(MprisPanelParts{form->transport(), form->playlist(),
                                                              form->playlistPanel(), *form->controls().Volume,
                                                              decoder, *form, reporter});
    }
    ~RemoteRig() { remote.reset(); }

    std::vector<std::string> clips() const { return {"/v/a.mpg", "/v/b.mpg", "/v/c.mpg"}; }
    Transport& transport() { return form->transport(); }
    QPushButton* button(QPushButton* Form1Controls::*which) { return form->controls().*which; }
    // A remote command is answered at once and runs as the panel's next event.
    void settle() { PumpEvents(); }
};

using Button = QPushButton* Form1Controls::*;
using Refusal = MprisPanel::Refusal;
using Answers = std::vector<std::optional<Refusal>>;

// What the callers of the remote control were told, in order.
struct Heard {
    Answers answers;
    MprisPanel::Answer answer() {
        return [this](std::optional<Refusal> refusal) { answers.push_back(refusal); };
    }
    bool any() const { return !answers.empty(); }
};

struct Outcome {
    std::vector<std::string> writes;
    bool playing, paused;
    std::string current;
    int selected;
    std::vector<std::string> errors;
    bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(RemoteRig& rig) {
    return {rig.decoder.writes(),          rig.transport().IsPlaying(),     rig.transport().IsPaused(),
            rig.transport().CurrentFile(), rig.form->playlist().selected(), rig.errors.shown};
}

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << (o.playing ? "playing" : "stopped") << (o.paused ? " paused " : " ") << o.current << " #"
        << o.selected << " |";
    for (const auto& w : o.writes)
        out << " " << w;
    for (const auto& e : o.errors)
        out << " error: " << e;
    return out;
}

} // namespace

// Each remote command runs the handler of its button: from the same state, the decoder gets the same calls,
// the panel ends in the same state and shows the same errors as after a click. Its caller is told it is
// carried out just before its handler runs, so a caller never waits on the handler, nor on its error box.
TEST(MprisPanel, EachCommandDoesExactlyWhatItsButtonDoes) {
    using F = Form1Controls;
    struct Case {
        const char* what;
        std::vector<Button> before;
        Button button;
        void (MprisPanel::*command)(MprisPanel::Answer);
        const char* failing = "";
    } const cases[] = {
        {"play from stopped", {}, &F::BtPlay, &MprisPanel::Play},
        {"play while paused", {&F::BtPlay, &F::BtPause}, &F::BtPlay, &MprisPanel::Play},
        {"play a clip that fails", {}, &F::BtPlay, &MprisPanel::Play, "PlayerRun"},
        {"pause while playing", {&F::BtPlay}, &F::BtPause, &MprisPanel::Pause},
        {"pause while paused", {&F::BtPlay, &F::BtPause}, &F::BtPause, &MprisPanel::Pause},
        {"pause while stopped", {}, &F::BtPause, &MprisPanel::Pause},
        {"pause refused", {&F::BtPlay}, &F::BtPause, &MprisPanel::Pause, "PlayerPause"},
        {"stop while playing", {&F::BtPlay}, &F::BtStop, &MprisPanel::Stop},
        {"next while playing", {&F::BtPlay}, &F::BtFF, &MprisPanel::Next},
        {"next while stopped", {}, &F::BtFF, &MprisPanel::Next},
        {"previous while paused", {&F::BtPlay, &F::BtPause}, &F::BtRW, &MprisPanel::Previous},
        {"play-pause while playing", {&F::BtPlay}, &F::BtPause, &MprisPanel::PlayPause},
        {"play-pause while paused", {&F::BtPlay, &F::BtPause}, &F::BtPlay, &MprisPanel::PlayPause},
        {"play-pause while stopped", {}, &F::BtPlay, &MprisPanel::PlayPause},
    };
    for (const auto& c : cases) {
        RemoteRig clicked, remote;
        for (RemoteRig* rig : {&clicked, &remote}) {
            for (const Button b : c.before)
                rig->button(b)->click();
            rig->decoder.clearLog();
            if (*c.failing)
                rig->decoder.failing.insert(c.failing);
        }
        clicked.button(c.button)->click();
        Heard heard;
        std::optional<std::size_t> callsWhenAnswered;
        (remote.remote.get()->*c.command)([&](std::optional<Refusal> refusal) {
            heard.answers.push_back(refusal);
            callsWhenAnswered = remote.decoder.log.size();
        });
        EXPECT_TRUE(remote.decoder.log.empty()) << c.what << ": ran within the call";
        remote.settle();
        EXPECT_EQ(OutcomeOf(remote), OutcomeOf(clicked)) << c.what;
        EXPECT_EQ(heard.answers, Answers{std::nullopt}) << c.what;
        EXPECT_EQ(callsWhenAnswered, 0u) << c.what << ": answered only after its handler ran";
    }
}

namespace {

// Every command a remote control sends, each with a harmless argument.
struct Command {
    const char* what;
    void (*send)(MprisPanel&, MprisPanel::Answer);
};

const Command kCommands[] = {
    {"Play", [](MprisPanel& r, MprisPanel::Answer a) { r.Play(std::move(a)); }},
    {"Pause", [](MprisPanel& r, MprisPanel::Answer a) { r.Pause(std::move(a)); }},
    {"PlayPause", [](MprisPanel& r, MprisPanel::Answer a) { r.PlayPause(std::move(a)); }},
    {"Stop", [](MprisPanel& r, MprisPanel::Answer a) { r.Stop(std::move(a)); }},
    {"Next", [](MprisPanel& r, MprisPanel::Answer a) { r.Next(std::move(a)); }},
    {"Previous", [](MprisPanel& r, MprisPanel::Answer a) { r.Previous(std::move(a)); }},
    {"Seek", [](MprisPanel& r, MprisPanel::Answer a) { r.Seek(1'000'000, std::move(a)); }},
    {"SetPosition",
     [](MprisPanel& r, MprisPanel::Answer a) { r.SetPosition(TrackId(r.state().track), 0, std::move(a)); }},
    {"OpenUri",
     [](MprisPanel& r, MprisPanel::Answer a) { EXPECT_TRUE(r.OpenUri("file:///x/d.mpg", std::move(a))); }},
    {"Volume", [](MprisPanel& r, MprisPanel::Answer a) { EXPECT_TRUE(r.setVolume(0.5, std::move(a))); }},
    {"LoopStatus",
     [](MprisPanel& r, MprisPanel::Answer a) { EXPECT_TRUE(r.setLoopStatus("Playlist", std::move(a))); }},
    {"Shuffle", [](MprisPanel& r, MprisPanel::Answer a) { r.setShuffle(true, std::move(a)); }},
    {"Rate", [](MprisPanel& r, MprisPanel::Answer a) { EXPECT_TRUE(r.setRate(1.0, std::move(a))); }},
};

// How an error box comes to be open when a command comes: a remote command's handler failed, a button's did,
// or the command was sent right behind a remote command whose handler then failed.
struct Opener {
    const char* what;
    bool sentBehind;
    void (*open)(RemoteRig&);
};

const Opener kOpeners[] = {
    {"a remote command's box", false, [](RemoteRig& r) { r.remote->Play({}); }},
    {"a button's box", false, [](RemoteRig& r) { r.button(&Form1Controls::BtPlay)->click(); }},
    {"sent behind a remote command, its box", true, [](RemoteRig& r) { r.remote->Play({}); }},
};

} // namespace

// While an error box is open (it runs the event loop until it is answered), a command is not carried out and
// its caller is told that a box is open, whoever opened the box; nothing of it reaches the panel or the
// decoder. Once the box is answered, the same command runs.
TEST(MprisPanel, CommandsWhileAnErrorBoxIsOpenAreRefusedAndTheCallerIsToldWhy) {
    for (const Opener& o : kOpeners)
        for (const Command& c : kCommands) {
            const std::string what = std::string(c.what) + ", " + o.what;
            RemoteRig rig;
            rig.decoder.failing.insert("PlayerRun");
            Heard heard;
            std::optional<PanelState> atOpen, beforeAnswered;
            std::vector<std::string> writesWhileOpen;
            rig.errors.whileShown = [&] {
                atOpen = rig.remote->state();
                rig.decoder.clearLog();
                if (!o.sentBehind)
                    c.send(*rig.remote, heard.answer());
                PumpUntil([&] { return heard.any(); });
                rig.settle();
                writesWhileOpen = rig.decoder.writes();
                beforeAnswered = rig.remote->state();
            };
            o.open(rig);
            if (o.sentBehind)
                c.send(*rig.remote, heard.answer());
            rig.settle();
            EXPECT_EQ(heard.answers, Answers{Refusal::ErrorBoxOpen}) << what;
            EXPECT_EQ(rig.errors.shown.size(), 1u) << what;
            EXPECT_EQ(writesWhileOpen, std::vector<std::string>{}) << what;
            EXPECT_TRUE(atOpen && atOpen == beforeAnswered)
                << what << ": the panel changed while the box was open";

            rig.decoder.failing.clear();
            Heard after;
            c.send(*rig.remote, after.answer());
            rig.settle();
            EXPECT_EQ(after.answers, Answers{std::nullopt}) << what << ", once the box is answered";
        }
}

// A command that comes while an earlier one still runs (here the volume's handler runs the event loop, with
// no box) is not carried out either, and its caller is told so; the earlier one ends as it would have.
TEST(MprisPanel, ACommandWhileAnEarlierOneStillRunsIsRefused) {
    RemoteRig rig;
    Heard heard;
    bool nested = false;
    QObject::connect(rig.form->controls().Volume, &QSlider::valueChanged, [&] {
        if (std::exchange(nested, true))
            return;
        rig.remote->Play(heard.answer());
        PumpUntil([&] { return heard.answers.size() == 2; });
    });
    ASSERT_TRUE(rig.remote->setVolume(0.5, heard.answer()));
    rig.settle();
    EXPECT_EQ(heard.answers, (Answers{std::nullopt, Refusal::EarlierRunning}));
    EXPECT_FALSE(rig.transport().IsPlaying());
    EXPECT_EQ(rig.remote->state().volume, 50);
    EXPECT_TRUE(rig.errors.shown.empty());
}

// Raise and Quit are carried out while a box is open, whoever opened it: Raise leaves the box open for the
// person it shows it to; Quit answers the box as its close box would and closes the panel, which runs its
// shutdown (the decoder shut down, the settings written) as after its own close box.
TEST(MprisPanel, RaiseAndQuitAreCarriedOutWhileAnErrorBoxIsOpen) {
    for (const Opener& o : kOpeners) {
        if (o.sentBehind)
            continue;
        RemoteRig rig;
        rig.decoder.failing.insert("PlayerRun");
        Heard raised, quit;
        bool openAfterRaise = false, deadlinePassed = false;
        const QAbstractButton* answeredWith = nullptr;
        rig.errors.whileShown = [&] {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvel"), QStringLiteral("cannot open"));
            QTimer::singleShot(0, &box, [&] {
                rig.remote->Raise(raised.answer());
                PumpUntil([&] { return raised.any(); });
                openAfterRaise = box.isVisible();
                rig.remote->Quit(quit.answer());
            });
            QTimer::singleShot(20000, &box, [&] {
                deadlinePassed = true;
                box.close();
            });
            box.exec();
            answeredWith = box.clickedButton();
        };
        o.open(rig);
        rig.settle();
        EXPECT_EQ(raised.answers, Answers{std::nullopt}) << o.what;
        EXPECT_TRUE(openAfterRaise) << o.what;
        EXPECT_EQ(quit.answers, Answers{std::nullopt}) << o.what;
        EXPECT_FALSE(deadlinePassed) << o.what << ": the box stayed open";
        EXPECT_NE(answeredWith, nullptr) << o.what << ": the box went without an answer";
        EXPECT_TRUE(rig.form->closed()) << o.what;
        EXPECT_NE(std::find(rig.decoder.log.begin(), rig.decoder.log.end(), "DeviceShutDown"),
                  rig.decoder.log.end())
            << o.what;
        EXPECT_NE(ReadBytes(rig.ini()).find("[Window]"), std::string::npos) << o.what;
    }
}

// Setting a loop status presses the repeat and list-play buttons until the panel shows it, from every mode of
// the list-play button, also when the settings reader set the flags apart from the mode.
TEST(MprisPanel, LoopStatusIsReachedFromEveryListModeAndClipRepeat) {
    struct Start {
        const char* settings;
        std::optional<std::pair<bool, bool>> flags; // set after start, apart from the mode
    } const starts[] = {
        {"LISTPLAY=0\r\nREPEAT=0", {}},
        {"LISTPLAY=1\r\nREPEAT=0", {}},
        {"LISTPLAY=1\r\nREPEAT=1", {}},
        {"LISTPLAY=0\r\nREPEAT=0", std::pair{true, true}},
        {"LISTPLAY=1\r\nREPEAT=0", std::pair{true, true}},
        {"LISTPLAY=1\r\nREPEAT=1", std::pair{false, false}},
    };
    for (const auto& s : starts)
        for (const bool clipRepeat : {false, true})
            for (const LoopStatus wanted : {LoopStatus::None, LoopStatus::Track, LoopStatus::Playlist}) {
                RemoteRig rig(std::string("[List]\r\nRANDOM=0\r\n") + s.settings + "\r\n");
                if (s.flags)
                    rig.transport().setListPlayFlags(s.flags->first, s.flags->second);
                if (clipRepeat)
                    rig.button(&Form1Controls::BtRepeat)->click();
                const PanelState before = rig.remote->state();
                ASSERT_TRUE(rig.remote->setLoopStatus(std::string(LoopStatusName(wanted)), {}));
                rig.settle();
                const PanelState after = rig.remote->state();
                const std::string what = std::string(s.settings) + (s.flags ? " apart" : "") +
                                         (clipRepeat ? " repeat " : " ") +
                                         std::string(LoopStatusName(wanted));
                EXPECT_EQ(LoopStatusOf(after), wanted) << what;
                EXPECT_EQ(after.clipRepeat, wanted == LoopStatus::Track) << what;
                EXPECT_EQ(rig.decoder.autoRepeat, after.clipRepeat) << what;
                if (wanted == LoopStatus::Track) { // the list is left as it was
                    EXPECT_EQ(std::pair(after.listPlayOn, after.listRepeatOn),
                              std::pair(before.listPlayOn, before.listRepeatOn))
                        << what;
                }
            }
    RemoteRig rig;
    EXPECT_FALSE(rig.remote->setLoopStatus("Shuffle", {}));
}

// A volume that is no number is refused at once: nothing runs and nobody is answered later, and the slider
// and the decoder keep the volume they had.
TEST(MprisPanel, AVolumeThatIsNoNumberChangesNothing) {
    RemoteRig rig;
    ASSERT_TRUE(rig.remote->setVolume(0.4, {}));
    rig.settle();
    ASSERT_EQ(rig.decoder.volume, 40);
    rig.decoder.clearLog();
    Heard heard;
    for (const double nan :
         {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(rig.remote->setVolume(nan, heard.answer())) << nan;
    rig.settle();
    EXPECT_EQ(heard.answers, Answers{});
    EXPECT_EQ(rig.decoder.writes(), std::vector<std::string>{});
    EXPECT_EQ(rig.decoder.volume, 40);
    EXPECT_EQ(rig.remote->state().volume, 40);
}

// Seeks go through the seek bar, held within its range; one aimed at another clip, or made while nothing is
// loaded, does nothing. Each seek that ran is announced with where it landed.
TEST(MprisPanel, SeeksGoThroughTheSeekBarHeldWithinTheClip) {
    const auto current = [](RemoteRig& r) { return TrackId(r.remote->state().track); };
    struct Case {
        const char* what;
        std::function<void(RemoteRig&)> prepare;
        std::function<void(RemoteRig&)> seek;
        std::optional<std::int32_t> landed;
        bool stopped = false;
    } const cases[] = {
        {"ahead", {}, [](RemoteRig& r) { r.remote->Seek(3'000'000, {}); }, 7000},
        {"back past the start", {}, [](RemoteRig& r) { r.remote->Seek(-10'000'000, {}); }, 0},
        {"past the end", {}, [](RemoteRig& r) { r.remote->Seek(3'600'000'000, {}); }, 10000},
        {"to a place", {}, [&](RemoteRig& r) { r.remote->SetPosition(current(r), 2'500'000, {}); }, 2500},
        {"to where the bar is, the decoder ahead of it",
         [](RemoteRig& r) {
             r.form->controls().SeekBar->setValue(6000);
             r.decoder.position = 6400;
         },
         [&](RemoteRig& r) { r.remote->SetPosition(current(r), 6'000'000, {}); }, 6000},
        {"to a place in the clip before",
         [&](RemoteRig& r) {
             r.form->setProperty("last", QString::fromStdString(current(r)));
             r.button(&Form1Controls::BtFF)->click();
             r.decoder.position = 4000;
         },
         [](RemoteRig& r) {
             r.remote->SetPosition(r.form->property("last").toString().toStdString(), 2'500'000, {});
         },
         {}},
        {"while stopped", {}, [](RemoteRig& r) { r.remote->Seek(1'000'000, {}); }, {}, true},
    };
    for (const auto& c : cases) {
        RemoteRig rig;
        if (!c.stopped)
            rig.button(&Form1Controls::BtPlay)->click();
        rig.decoder.position = 4000;
        if (c.prepare)
            c.prepare(rig);
        const std::int32_t before = rig.decoder.position;
        rig.decoder.clearLog();
        QSignalSpy seeked(rig.remote.get(), &MprisPanel::seeked);
        c.seek(rig);
        rig.settle();
        std::vector<std::string> moves;
        for (const auto& w : rig.decoder.writes())
            if (w.rfind("Position=", 0) == 0 && w != "Position=" + std::to_string(rig.decoder.position))
                moves.push_back(w);
        EXPECT_EQ(moves, std::vector<std::string>{}) << c.what << ": a write elsewhere than where it landed";
        if (c.landed) {
            EXPECT_EQ(rig.decoder.position, *c.landed) << c.what;
            EXPECT_EQ(rig.form->controls().SeekBar->value(), *c.landed) << c.what;
            EXPECT_NE(rig.decoder.writes(), std::vector<std::string>{}) << c.what;
            ASSERT_EQ(seeked.count(), 1) << c.what;
            EXPECT_EQ(seeked.at(0).at(0).toLongLong(), std::int64_t{*c.landed} * 1000) << c.what;
        } else {
            EXPECT_EQ(rig.decoder.position, before) << c.what;
            EXPECT_EQ(seeked.count(), 0) << c.what;
        }
    }
}

// A URI enters the playlist by the rules of a drop, and the clip it names plays, in random mode too; one
// that a drop would not take changes nothing.
TEST(MprisPanel, OpenUriTakesWhatADropTakesAndPlaysIt) {
    struct Case {
        const char* uri;
        const char* path; // nullptr: refused
    } const cases[] = {
        {"file:///x/clip.mpg", "/x/clip.mpg"},
        {"file://localhost/x/caf%E9%20clip.MPG", "/x/caf\xe9 clip.MPG"},
        {"file:///x/notes.txt", nullptr},
        {"http://host/a.mpg", nullptr},
        {"file://otherhost/a.mpg", nullptr},
        {"file:///a.mpg\r\nfile:///b.mpg", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        RemoteRig rig("[List]\r\nRANDOM=1\r\n");
        rig.button(&Form1Controls::BtPlay)->click(); // a clip plays already
        rig.decoder.clearLog();
        const bool taken = rig.remote->OpenUri(c.uri, {});
        rig.settle();
        EXPECT_EQ(taken, c.path != nullptr) << c.uri;
        std::vector<std::string> paths = rig.clips();
        if (c.path) {
            paths.push_back(c.path);
            EXPECT_EQ(rig.decoder.inputFileName, c.path) << c.uri;
            EXPECT_EQ(rig.transport().CurrentFile(), c.path) << c.uri;
            EXPECT_TRUE(rig.transport().IsPlaying() && !rig.transport().IsPaused()) << c.uri;
            EXPECT_EQ(rig.form->playlist().selected(), 3) << c.uri;
        } else {
            EXPECT_EQ(rig.decoder.writes(), std::vector<std::string>{}) << c.uri;
        }
        EXPECT_EQ(rig.form->playlist().paths(), paths) << c.uri;
        EXPECT_TRUE(rig.errors.shown.empty()) << c.uri;
    }
}

// Changes are announced once per event, with just the properties that changed, whoever made them; the
// progress tick while a clip plays announces nothing.
TEST(MprisPanel, ChangesAreAnnouncedOncePerEventAndNotOnEveryTick) {
    RemoteRig rig;
    QSignalSpy changed(rig.remote.get(), &MprisPanel::propertiesChanged);
    // What the one announcement of the last event named.
    const auto announced = [&] {
        PumpUntil([&] { return changed.count() > 0; });
        rig.settle();
        const QList<QList<QVariant>> all = changed;
        changed.clear();
        EXPECT_EQ(all.size(), 1);
        std::vector<std::string> names;
        if (!all.empty())
            for (const QString& name : all.front().front().toStringList())
                names.push_back(name.toStdString());
        return names;
    };
    using Names = std::vector<std::string>;

    rig.remote->Play({});
    EXPECT_EQ(announced(), (Names{"PlaybackStatus", "Metadata", "CanPause", "CanSeek"}));

    const auto reads = [&] {
        return std::count(rig.decoder.log.begin(), rig.decoder.log.end(), "Position?");
    };
    const auto readsBefore = reads();
    rig.decoder.position = 1000;
    ASSERT_TRUE(PumpUntil([&] { return reads() >= readsBefore + 5; })) << "the progress tick did not run";
    EXPECT_EQ(changed.count(), 0);
    // A length that comes late (a long clip's) is the clip's new metadata.
    rig.decoder.duration = 15000;
    EXPECT_EQ(announced(), Names{"Metadata"});
    EXPECT_EQ(rig.remote->state().track.durationMs, 15000);

    rig.remote->Next({}); // a stop and a start inside: only the new clip shows
    EXPECT_EQ(announced(), Names{"Metadata"});
    rig.button(&Form1Controls::BtPause)->click();
    EXPECT_EQ(announced(), Names{"PlaybackStatus"});
    rig.form->controls().Volume->setValue(60);
    EXPECT_EQ(announced(), Names{"Volume"});
    EXPECT_EQ(rig.remote->state().volume, 40);
    rig.button(&Form1Controls::btRandom)->click();
    EXPECT_EQ(announced(), Names{"Shuffle"});
    rig.button(&Form1Controls::BtCls)->click();
    EXPECT_EQ(announced(), (Names{"CanGoNext", "CanGoPrevious"}));
}

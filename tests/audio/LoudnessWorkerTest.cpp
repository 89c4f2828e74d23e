// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessWorker.h"
#include "LoudnessCache.h"
#include "LoudnessClips.h"
#include "LoudnessMeter.h"
#include "OpenFiles.h"
#include "Poll.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// The queue alone, by scripts: "+W a" asks for all of a, "+S a" for its start, "take" starts the next job,
// "back" puts the one under way back, "on" has the start under way go on to its clip's whole, "drop a"
// drops a. The result is the order the rest is taken in.
TEST(LoudnessQueue, MeasuresStartsFirstAndNothingTwice) {
    // add answers whether the job under way should give way, goOnWhole whether the start under way
    // may go on. In "a whole clip gives way to a start", a is taken, S b answers true, and "back"
    // puts a ahead of c again: S b, W a, W c. In "a start goes on to its clip's whole", "on" takes
    // W a out of the queue, so W b alone is left; with W b asked before W a it answers false, and
    // both stay.
    const struct {
        const char* name;
        std::vector<std::string> script;
        std::vector<std::string> order; // "S a" / "W a"
        std::vector<bool> giveWay = {}; // what each "+" and "on" answered, when it matters
    } cases[] = {
        {"first come, first measured", {"+W a", "+W b"}, {"W a", "W b"}},
        {"a start before every whole clip", {"+W a", "+W b", "+S c", "+S d"}, {"S c", "S d", "W a", "W b"}},
        {"the same twice is one", {"+W a", "+W a", "+S a", "+S a"}, {"S a", "W a"}},
        {"not again while under way", {"+W a", "take", "+W a", "+W b"}, {"W b"}, {false, false, false}},
        {"a whole clip gives way to a start",
         {"+W a", "+W c", "take", "+S b", "back"},
         {"S b", "W a", "W c"},
         {false, false, true}},
        {"a start does not give way to a start", {"+S a", "take", "+S b"}, {"S b"}, {false, false}},
        {"dropped, waiting or under way", {"+W a", "+S a", "+W b", "take", "drop a"}, {"W b"}},
        {"asked again once dropped", {"+W a", "take", "drop a", "+W a"}, {"W a"}, {false, false}},
        {"a start goes on to its clip's whole, asked next",
         {"+S a", "+W a", "+W b", "take", "on"},
         {"W b"},
         {false, false, false, true}},
        {"gone on whole, it gives way to a start",
         {"+S a", "+W a", "+W b", "take", "on", "+S c", "back"},
         {"S c", "W a", "W b"},
         {false, false, false, true, true}},
        {"not ahead of another clip's whole",
         {"+W b", "+S a", "+W a", "take", "on"},
         {"W b", "W a"},
         {false, false, false, false}},
        {"not while a start waits",
         {"+S a", "+W a", "take", "+S c", "on"},
         {"S c", "W a"},
         {false, false, false, false}},
        {"not without its whole asked", {"+S a", "+W b", "take", "on"}, {"W b"}, {false, false, false}},
        {"not for a whole clip", {"+W a", "take", "on"}, {}, {false, false}},
    };
    for (const auto& c : cases) {
        LoudnessQueue queue;
        std::vector<bool> answers;
        for (const std::string& step : c.script) {
            if (step[0] == '+')
                answers.push_back(queue.add(
                    {step.substr(3), step[1] == 'S' ? LoudnessScope::Start : LoudnessScope::Whole, {}}));
            else if (step == "take")
                queue.take();
            else if (step == "back")
                queue.putBack();
            else if (step == "on")
                answers.push_back(queue.goOnWhole());
            else
                queue.drop(step.substr(5));
        }
        std::vector<std::string> order;
        // Taking until nothing comes lists what still waits. A job the script left under way is
        // not in it, which is how "not again while under way" ends with W b alone.
        while (const auto job = queue.take())
            order.push_back((job->scope == LoudnessScope::Start ? "S " : "W ") + job->path);
        EXPECT_EQ(order, c.order) << c.name;
        if (!c.giveWay.empty()) {
            EXPECT_EQ(answers, c.giveWay) << c.name;
        }
    }
}

// What the worker reports, waited for. A report of the clip held is kept on the worker's thread until
// released, so that the test can line up requests behind it.
class Reports {
public:
    // Both callbacks hold this object's address, so a Reports has to outlive the worker: the tests
    // declare it first, and the worker is destroyed before it.
    LoudnessWorker::Listener listener() {
        return {[this](const LoudnessReport& report) { add(report); },
                [this](const std::string& problem) {
                    const std::lock_guard lock(mutex);
                    problemsTold.push_back(problem);
                }};
    }

    // Holds path's reports from now on, and no longer another's.
    void hold(const std::string& path) {
        {
            const std::lock_guard lock(mutex);
            held = path;
        }
        // A report held for the path before this one is let go by the change, and has to be woken
        // to see it.
        changed.notify_all();
    }
    void release() {
        {
            const std::lock_guard lock(mutex);
            held.clear();
        }
        changed.notify_all();
    }

    // The first report of path in scope, once it has come.
    LoudnessReport waitFor(const std::string& path, LoudnessScope scope = LoudnessScope::Whole,
                           std::size_t nth = 1) {
        // Counts from the first report this object ever got, not from the call, so one that came
        // earlier is returned at once. For the nth to be right over two workers, they must share
        // one Reports.
        std::unique_lock lock(mutex);
        std::optional<LoudnessReport> found;
        const bool came = changed.wait_for(lock, 120s, [&] {
            std::size_t seen = 0;
            for (const auto& report : reports)
                if (report.path == path && report.scope == scope && ++seen == nth)
                    found = report;
            return found.has_value();
        });
        if (!came)
            throw std::runtime_error("no report of " + path);
        return *found;
    }
    std::vector<std::string> order() {
        // File names alone, since the directory differs from run to run; a clip reported for its
        // start and for its whole is in it twice.
        const std::lock_guard lock(mutex);
        std::vector<std::string> paths;
        for (const auto& report : reports)
            paths.push_back(std::filesystem::path(report.path).filename());
        return paths;
    }
    std::vector<std::string> problems() {
        const std::lock_guard lock(mutex);
        return problemsTold;
    }

private:
    void add(const LoudnessReport& report) {
        // Runs on the worker's thread. The report is listed before the wait, so waitFor can return
        // it while the worker is still held here; the wait gives up the mutex meanwhile, so hold,
        // release and the rest can get in.
        std::unique_lock lock(mutex);
        reports.push_back(report);
        changed.notify_all();
        changed.wait(lock, [&] { return held != report.path; });
    }

    std::mutex mutex;
    // Two kinds of waiting share it, waitFor for a report and add for a release, so it is
    // signalled with notify_all: a single wake-up could go to the wrong waiter.
    std::condition_variable changed;
    std::vector<LoudnessReport> reports;
    std::vector<std::string> problemsTold;
    std::string held;
};

ClipRecipe Noise(double seconds = 4) {
    return {"anoisesrc=color=pink:amplitude=0.1:sample_rate=48000", seconds};
}

TEST(LoudnessWorker, MeasuresOnceAndAnswersFromTheCacheUntilTheClipChanges) {
    const TempDir dir;
    const std::string clip = MakeClip(dir, "clip.mpg", Noise());
    const std::string cacheFile = dir.file("loudness.cache");
    // Outside both blocks, to outlive the two workers and keep counting over them: the third whole
    // report below is the second worker's first.
    Reports reports;
    {
        LoudnessWorker worker(cacheFile, reports.listener());
        worker.request(clip, LoudnessScope::Whole);
        const LoudnessReport first = reports.waitFor(clip);
        ASSERT_TRUE(first.result.ok()) << first.result.error;
        EXPECT_FALSE(first.cached);
        EXPECT_TRUE(first.result.loudness.complete);
        EXPECT_NEAR(first.result.loudness.integratedLufs, FfmpegLoudness(clip).integratedLufs, 0.1);

        // Asked only after the first report came, since a request for a clip still waiting or
        // under way would be merged with it and bring no second report.
        worker.request(clip, LoudnessScope::Whole);
        const LoudnessReport again = reports.waitFor(clip, LoudnessScope::Whole, 2);
        EXPECT_TRUE(again.cached);
        EXPECT_EQ(again.result.loudness, first.result.loudness);
    }
    {
        LoudnessWorker worker(cacheFile, reports.listener());
        // A kept figure of the whole clip serves a request for its start as well.
        worker.request(clip, LoudnessScope::Start);
        EXPECT_TRUE(reports.waitFor(clip, LoudnessScope::Start).cached) << "kept from run to run";

        // Appending changes the size, and the size is part of the stamp the cache looks up by.
        std::ofstream(clip, std::ios::app) << std::string(2048, '\0');
        worker.request(clip, LoudnessScope::Whole);
        const LoudnessReport changed = reports.waitFor(clip, LoudnessScope::Whole, 3);
        EXPECT_FALSE(changed.cached) << "a changed clip is measured anew";
        EXPECT_EQ(changed.result.file.size, static_cast<std::int64_t>(std::filesystem::file_size(clip)));
    }
    EXPECT_TRUE(reports.problems().empty());
}

TEST(LoudnessWorker, MeasuresWhatIsAskedTwiceOnce) {
    const TempDir dir;
    const std::string first = MakeClip(dir, "first.mpg", Noise(1));
    const std::string clip = MakeClip(dir, "clip.mpg", Noise());
    const std::string other = MakeClip(dir, "other.mpg", Noise(1));
    Reports reports;
    // Time enough for a start to measure the whole clip: the whole measurement then finds it kept.
    LoudnessWorker worker("", reports.listener(), 60s);
    // Held before it is requested, or its report could be through before the rest has lined up.
    reports.hold(first);
    worker.request(first, LoudnessScope::Whole);
    reports.waitFor(first); // the worker waits in its report: what follows lines up
    for (int i = 0; i < 3; ++i)
        worker.request(clip, LoudnessScope::Whole);
    worker.request(other, LoudnessScope::Whole);
    worker.request(clip, LoudnessScope::Start);
    reports.release();
    reports.waitFor(other);
    // The three whole requests for clip.mpg are one job, and its start goes ahead of it: S clip, W
    // clip, W other.
    EXPECT_EQ(reports.order(), (std::vector<std::string>{"first.mpg", "clip.mpg", "clip.mpg", "other.mpg"}));
    EXPECT_FALSE(reports.waitFor(clip, LoudnessScope::Start).cached);
    EXPECT_TRUE(reports.waitFor(clip, LoudnessScope::Whole).cached) << "the start got to its end";
}

// A start that ran out of time, its clip's whole measurement asked next: the same measuring goes on to the
// end (the clip still open when the start is reported), and gives what measuring it afresh gives.
TEST(LoudnessWorker, AStartOutOfTimeGoesOnToMeasureItsClipWhole) {
    const TempDir dir;
    const std::string first = MakeClip(dir, "first.mpg", Noise(1));
    const std::string clip = MakeClip(dir, "clip.mpg", Noise());
    const std::string other = MakeClip(dir, "other.mpg", Noise(1));
    Reports reports;
    // No time at all for a start, so that it is sure to be reported incomplete.
    LoudnessWorker worker(dir.file("loudness.cache"), reports.listener(), 0ms);
    reports.hold(first);
    worker.request(first, LoudnessScope::Whole);
    reports.waitFor(first);
    // The whole of clip has to be asked before other's: a start goes on only if its own clip's
    // whole is next among the waiting ones.
    worker.request(clip, LoudnessScope::Start);
    worker.request(clip, LoudnessScope::Whole);
    worker.request(other, LoudnessScope::Whole);
    // Lets first.mpg go and catches clip.mpg in one step, so the start's report cannot slip
    // through between a release and a hold.
    reports.hold(clip);
    const LoudnessReport start = reports.waitFor(clip, LoudnessScope::Start);
    EXPECT_FALSE(start.result.loudness.complete);
    EXPECT_TRUE(HasOpen(clip)) << "the measuring that reported the start goes on";
    reports.release();
    const LoudnessReport whole = reports.waitFor(clip);
    reports.waitFor(other);
    EXPECT_FALSE(whole.cached);
    const std::atomic<bool> cancel{false};
    // Compared exactly, with no tolerance: audio lost or counted twice where the start went on
    // would show.
    EXPECT_EQ(whole.result.loudness, MeasureLoudness(clip, cancel).loudness);
    EXPECT_EQ(reports.order(), (std::vector<std::string>{"first.mpg", "clip.mpg", "clip.mpg", "other.mpg"}));
    // These are first, clip and other; the start's unfinished figures add none. Read right after
    // other's report, so the file must be written before the report goes out.
    EXPECT_EQ(ParseLoudnessCache(ReadBytes(dir.file("loudness.cache")))->size(), 3u);
}

// Sixty joined parts of 10 s make 600 s, of which only 10 have to be encoded: long enough for a
// test to step in while it is measured.
std::string LongClip(const TempDir& dir) {
    const std::string part = MakeClip(dir, "part.mpg", Noise(10));
    return JoinFiles(dir, "long.mpg", std::vector<std::string>(60, part));
}

// A clip started directly does not wait for another clip's whole measurement: that one gives way, and is
// measured again after.
TEST(LoudnessWorker, AStartGoesBeforeAWholeClip) {
    const TempDir dir;
    const std::string longClip = LongClip(dir);
    const std::string clip = MakeClip(dir, "clip.mpg", Noise());
    Reports reports;
    LoudnessWorker worker(dir.file("loudness.cache"), reports.listener(), 60s);
    worker.request(longClip, LoudnessScope::Whole);
    // Waits until the long measurement has the file open. Asked any earlier, the start might just
    // be first in the queue, and nothing would have to give way.
    ASSERT_TRUE(PollUntil([&] { return HasOpen(longClip); }, 60s, 1ms));
    worker.request(clip, LoudnessScope::Start);
    const LoudnessReport start = reports.waitFor(clip, LoudnessScope::Start);
    EXPECT_TRUE(start.result.loudness.complete);
    const LoudnessReport whole = reports.waitFor(longClip);
    EXPECT_TRUE(whole.result.loudness.complete);
    EXPECT_NEAR(whole.result.loudness.measuredSeconds, 600, 1);
    // long.mpg is there once: the measurement that gave way was put back without a report.
    EXPECT_EQ(reports.order(), (std::vector<std::string>{"clip.mpg", "long.mpg"}));
}

// A start has only a moment; what it measured in that time is reported but not kept.
TEST(LoudnessWorker, KeepsOnlyWholeMeasurements) {
    const TempDir dir;
    const std::string clip = MakeClip(dir, "clip.mpg", Noise());
    Reports reports;
    LoudnessWorker worker(dir.file("loudness.cache"), reports.listener(), 0ms);
    worker.request(clip, LoudnessScope::Start);
    const LoudnessReport start = reports.waitFor(clip, LoudnessScope::Start);
    EXPECT_TRUE(start.result.ok());
    EXPECT_FALSE(start.result.loudness.complete);
    EXPECT_FALSE(std::filesystem::exists(dir.file("loudness.cache")));
    worker.request(clip, LoudnessScope::Whole);
    EXPECT_TRUE(reports.waitFor(clip).result.loudness.complete);
    EXPECT_EQ(ParseLoudnessCache(ReadBytes(dir.file("loudness.cache")))->size(), 1u);
}

TEST(LoudnessWorker, CancelAndShutdownStopALongMeasurement) {
    const TempDir dir;
    const std::string longClip = LongClip(dir);
    const std::string clip = MakeClip(dir, "clip.mpg", Noise(1));
    Reports reports;
    // By pointer, so that the test can destroy it at a chosen moment and on another thread.
    auto worker = std::make_unique<LoudnessWorker>("", reports.listener());
    worker->request(longClip, LoudnessScope::Whole);
    ASSERT_TRUE(PollUntil([&] { return HasOpen(longClip); }, 60s, 1ms));
    worker->cancel(longClip);
    worker->request(clip, LoudnessScope::Whole);
    reports.waitFor(clip);
    // The worker takes its jobs one after another, so clip.mpg's report means the cancelled one is
    // over.
    EXPECT_EQ(reports.order(), std::vector<std::string>{"clip.mpg"}) << "a cancelled clip is not reported";

    worker->request(longClip, LoudnessScope::Whole);
    ASSERT_TRUE(PollUntil([&] { return HasOpen(longClip); }, 60s, 1ms));
    // Destroyed on another thread, so that the wait for it can be given a limit.
    auto ending = std::async(std::launch::async, [&] { worker.reset(); });
    ASSERT_EQ(ending.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(reports.order(), std::vector<std::string>{"clip.mpg"});
    // The file is closed again by the time the destructor returns.
    EXPECT_FALSE(HasOpen(longClip));
}

TEST(LoudnessWorker, TellsOfACacheItCannotUseOnce) {
    const TempDir dir;
    const std::string cacheFile = dir.file("loudness.cache");
    ASSERT_EQ(::mkfifo(cacheFile.c_str(), 0600), 0);
    const std::string a = MakeClip(dir, "a.mpg", Noise(1));
    const std::string b = MakeClip(dir, "b.mpg", Noise(1));
    Reports reports;
    LoudnessWorker worker(cacheFile, reports.listener());
    worker.request(a, LoudnessScope::Whole);
    worker.request(b, LoudnessScope::Whole);
    EXPECT_TRUE(reports.waitFor(b).result.ok());
    // One message from loading and one from saving; b's figures could not be saved either, but
    // that is not told again.
    EXPECT_EQ(reports.problems(),
              (std::vector<std::string>{cacheFile + ": not a regular file",
                                        cacheFile + ": cannot be written (not a regular file)"}));
    EXPECT_TRUE(std::filesystem::is_fifo(cacheFile));
}

} // namespace

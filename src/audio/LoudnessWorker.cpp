// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessWorker.h"

#include "AtomicWrite.h"
#include "GiveWay.h"
#include "LoudnessCache.h"
#include "LoudnessMeter.h"

#include <sys/stat.h>
#include <system_error>

namespace {

// The clip as it is now, to look it up in the cache; nothing for what is no regular file (measuring it
// says why).
std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{status.st_size,
                     std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

} // namespace

LoudnessWorker::LoudnessWorker(std::string cache, Listener listen, std::chrono::milliseconds budget)
    : cacheFile(std::move(cache)), listener(std::move(listen)), startBudget(budget),
      worker([this] { run(); }) {}

LoudnessWorker::~LoudnessWorker() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
        interrupt = true;
    }
    wake.notify_all();
    worker.join();
}

void LoudnessWorker::request(const std::string& path, LoudnessScope scope) {
    {
        const std::lock_guard lock(mutex);
        if (stopping)
            return;
        if (queue.add({path, scope, std::chrono::steady_clock::now()}) && halt == Halt::None) {
            halt = Halt::GiveWay;
            interrupt = true;
        }
    }
    wake.notify_all();
}

void LoudnessWorker::cancel(const std::string& path) {
    const std::lock_guard lock(mutex);
    if (queue.drop(path)) {
        halt = Halt::Drop;
        interrupt = true;
    }
}

void LoudnessWorker::run() {
    GiveWay();
    LoudnessCache cache(cacheFile);
    if (!cacheFile.empty())
        if (const std::string problem = cache.load(); !problem.empty())
            tell(cacheFile + ": " + problem);
    for (;;) {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        const LoudnessJob job = *queue.take();
        halt = Halt::None;
        interrupt = false;
        lock.unlock();
        serve(job, cache);
    }
}

void LoudnessWorker::serve(const LoudnessJob& job, LoudnessCache& cache) {
    LoudnessReport report{job.path, job.scope, {}, false};
    const auto stamp = StampOf(job.path);
    if (const auto known = stamp ? cache.find(job.path, *stamp) : std::nullopt) {
        report.result = {*known, *stamp, {}};
        report.cached = true;
    } else {
        MeasureLimit limit;
        if (job.scope == LoudnessScope::Start) {
            limit.deadline = job.requested + startBudget;
            limit.goOn = [&](const LoudnessResult& start) {
                if (!goOnWhole(job, start))
                    return false;
                report.scope = LoudnessScope::Whole;
                return true;
            };
        }
        report.result = MeasureLoudness(job.path, interrupt, limit);
    }
    if (!finish(report))
        return;
    if (!report.cached && report.result.ok())
        keep(report, cache);
    if (listener.measured)
        listener.measured(report);
}

// A start out of time whose clip is to be measured whole next goes on to do that rather than begin again:
// its figures so far are reported as the start.
bool LoudnessWorker::goOnWhole(const LoudnessJob& job, const LoudnessResult& start) {
    {
        const std::lock_guard lock(mutex);
        if (stopping || halt != Halt::None || !queue.goOnWhole())
            return false;
    }
    if (listener.measured)
        listener.measured({job.path, LoudnessScope::Start, start, false});
    return true;
}

// A whole measurement goes into the cache, and the cache into its file.
void LoudnessWorker::keep(const LoudnessReport& report, LoudnessCache& cache) {
    if (!cache.store(report.path, report.result.file, report.result.loudness) || cacheFile.empty())
        return;
    try {
        cache.save();
    } catch (const FileKeptError& error) {
        tell(error.what());
    } catch (const std::system_error& error) {
        tell(cacheFile + ": cannot be written (" + WriteProblem(error) + ")");
    }
}

// Done with the job under way: whether it is to be reported, or gave way, or was dropped meanwhile.
bool LoudnessWorker::finish(LoudnessReport& report) {
    const std::lock_guard lock(mutex);
    if (stopping)
        return false;
    switch (halt) {
    case Halt::GiveWay:
        if (!report.cached && !report.result.loudness.complete) {
            queue.putBack();
            return false;
        }
        break; // it got to the end first
    case Halt::Drop:
        return false;
    case Halt::None:
        break;
    }
    queue.finish();
    return true;
}

void LoudnessWorker::tell(const std::string& problem) {
    if (told.insert(problem).second && listener.problem)
        listener.problem(problem);
}

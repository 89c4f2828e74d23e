// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Loudness.h"
#include "LoudnessQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class LoudnessCache;

// What a request found.
struct LoudnessReport {
    std::string path;
    LoudnessScope scope = LoudnessScope::Whole;
    LoudnessResult result;
    bool cached = false; // from the cache: measured whole on an earlier occasion
};

// Measures clips' loudness on a thread of its own, which gives way to everything else as the clip scans
// do (niced, its reads at the lowest priority), one clip at a time, never on the caller's thread. A clip
// measured whole is kept in the cache file, and a clip the cache knows as it is now is answered from there.
//
// Requests are measured in order, a start before every whole clip (a whole clip being measured gives way
// to a start, and is measured again after it); a request for a clip and scope already waiting or being
// measured is not added again. A start is measured for at most startBudget from its request, and reported
// with what could be measured by then (or whole, when it got that far); when its clip's whole measurement
// is the next job, the start's measuring goes on to be that one, rather than begin again.
class LoudnessWorker {
public:
    struct Listener {
        // Each request's result, once. Runs on the worker's thread, with no lock of the worker held: it
        // may call request() and cancel(), but must neither wait for the thread that destroys the worker
        // nor destroy it. A request cancelled, or left when the worker goes, is not reported.
        std::function<void(const LoudnessReport&)> measured;
        // Why the cache cannot be read or written, in words, each problem once. On the worker's thread.
        std::function<void(const std::string&)> problem;
    };

    // cacheFile: where the cache is kept ("loudness.cache" in the program's folder); empty: in memory only.
    LoudnessWorker(std::string cacheFile, Listener listener,
                   std::chrono::milliseconds startBudget = std::chrono::milliseconds(200));
    // Stops the measuring (within one packet's decoding) and joins the thread; nothing is reported after.
    ~LoudnessWorker();
    LoudnessWorker(const LoudnessWorker&) = delete;
    LoudnessWorker& operator=(const LoudnessWorker&) = delete;

    void request(const std::string& path, LoudnessScope scope);
    // Drops the requests for this clip, and stops its measuring.
    void cancel(const std::string& path);

private:
    // Why the measuring under way is told to stop.
    enum class Halt { None, GiveWay, Drop };

    void run();
    void serve(const LoudnessJob& job, LoudnessCache& cache);
    bool goOnWhole(const LoudnessJob& job, const LoudnessResult& start);
    void keep(const LoudnessReport& report, LoudnessCache& cache);
    bool finish(LoudnessReport& report); // false when the job is not to be reported
    void tell(const std::string& problem);

    const std::string cacheFile;
    const Listener listener;
    const std::chrono::milliseconds startBudget;

    std::mutex mutex;
    std::condition_variable wake;
    LoudnessQueue queue;
    bool stopping = false;
    Halt halt = Halt::None;
    std::atomic<bool> interrupt{false}; // the measuring under way is to stop
    std::set<std::string> told;         // the worker thread's alone

    std::thread worker; // last: started once the rest is ready
};

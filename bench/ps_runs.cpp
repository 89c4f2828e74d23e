// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of finding the timestamp runs of a program stream, next to plain reading of the file: a 1 GB stream
// of four recordings whose clock jumps three times (on, back, on again with a wrap inside the last), and a
// 1 GB stream of one recording. Warm page cache and, where it can be dropped, cold.
//
//   ps_runs [folder, default the temporary folder]
//
// The recordings are a 60 s DVD-like clip made with ffmpeg, six copies joined with continuous time stamps
// (six minutes, about 236 MB); the clocks of the copies are set apart with -output_ts_offset.

#include "BenchSupport.h"
#include "PageCache.h"
#include "ProcessTimer.h"
#include "RunFinder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWarmRuns = 5;
constexpr int kColdRuns = 3;

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// ffmpeg's concat list of count copies of clip.
std::string CopiesList(const std::string& folder, const std::string& clip, int count) {
    const std::string list = folder + "/copies" + std::to_string(count) + ".txt";
    std::ofstream out(list);
    for (int i = 0; i < count; ++i)
        out << "file " << Quoted(clip) << "\n";
    return list;
}

void Concatenate(const std::vector<std::string>& parts, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& part : parts)
        out << std::ifstream(part, std::ios::binary).rdbuf();
}

struct Stream {
    const char* what;
    std::string path;
    int runs;
};

std::vector<Stream> MakeStreams(const std::string& folder) {
    const std::string base = folder + "/base.mpg";
    Ffmpeg("-f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 60 "
           "-c:v mpeg2video -b:v 5M -maxrate 5M -bufsize 1835k -g 12 -c:a mp2 -b:a 192k -f vob " +
           Quoted(base));
    const std::string recording = folder + "/recording.mpg";
    Ffmpeg("-f concat -safe 0 -i " + Quoted(CopiesList(folder, base, 6)) + " -c copy -f vob " +
           Quoted(recording));
    const auto offset = [&](const char* name, const char* seconds) {
        const std::string path = folder + "/" + name;
        Ffmpeg("-i " + Quoted(recording) + " -c copy -output_ts_offset " + seconds + " -f vob " +
               Quoted(path));
        return path;
    };
    const std::string later = offset("later.mpg", "3600"), wrapping = offset("wrapping.mpg", "95300");
    const std::string joined = folder + "/joined.mpg";
    Concatenate({recording, later, recording, wrapping}, joined);
    const std::string single = folder + "/single.mpg";
    Ffmpeg("-f concat -safe 0 -i " + Quoted(CopiesList(folder, base, 24)) + " -c copy -f vob " +
           Quoted(single));
    for (const std::string& part : {base, recording, later, wrapping})
        fs::remove(part);
    return {{"four recordings, three jumps", joined, 4}, {"one recording", single, 1}};
}

struct Search {
    double seconds = 0;
    RunSearchCost cost;
    std::optional<ClipRuns> runs;
};

Search FindRuns(const std::string& path) {
    Search s;
    const ClipFile file(path);
    const auto start = BenchClock::now();
    s.runs = FindClipRuns(file, {}, &s.cost);
    s.seconds = SecondsSince(start);
    return s;
}

void Print(const char* what, double megabytes, double seconds, const std::string& note = "") {
    std::printf("  %-24s %8.1f ms %9.0f MB/s  %s\n", what, seconds * 1e3, megabytes / seconds, note.c_str());
}

std::string Describe(const Search& s, int expectedRuns) {
    char text[200];
    const int found = s.runs ? static_cast<int>(s.runs->runs().size()) : 0;
    std::snprintf(text, sizeof text, "%d reads, %.1f MB read; %d runs, %.1f s%s", s.cost.reads,
                  double(s.cost.bytes) / 1e6, found, s.runs ? double(s.runs->lengthMs()) / 1e3 : 0.0,
                  found == expectedRuns ? "" : "  WRONG");
    return text;
}

void Measure(const Stream& stream) {
    const double megabytes = double(fs::file_size(stream.path)) / 1e6;
    std::printf("%s: %.0f MB\n", stream.what, megabytes);
    ReadWhole(stream.path);
    std::vector<double> warmReads, coldReads, warm, cold;
    Search last;
    for (int i = 0; i < kWarmRuns; ++i) {
        warmReads.push_back(ReadWhole(stream.path));
        last = FindRuns(stream.path);
        warm.push_back(last.seconds);
    }
    Print("read whole, warm", megabytes, Median(warmReads));
    Print("runs, warm", megabytes, Median(warm), Describe(last, stream.runs));
    if (!DropFromCache(stream.path)) {
        std::printf("  cold: the kernel would not drop the file\n");
        return;
    }
    for (int i = 0; i < kColdRuns; ++i) {
        DropFromCache(stream.path);
        coldReads.push_back(ReadWhole(stream.path));
        DropFromCache(stream.path);
        last = FindRuns(stream.path);
        cold.push_back(last.seconds);
    }
    Print("read whole, cold", megabytes, Median(coldReads));
    Print("runs, cold", megabytes, Median(cold), Describe(last, stream.runs) + "  (goal <= 1 s)");
    std::printf("  ratio runs / read whole: warm %.3f, cold %.3f\n", Median(warm) / Median(warmReads),
                Median(cold) / Median(coldReads));
}

} // namespace

int main(int argc, char** argv) {
    const TempDir scratch;
    const std::string folder = argc > 1 ? std::string(argv[1]) : scratch.path();
    std::printf("medians of %d warm and %d cold runs\n", kWarmRuns, kColdRuns);
    for (const Stream& stream : MakeStreams(folder)) {
        Measure(stream);
        fs::remove(stream.path);
    }
    return 0;
}

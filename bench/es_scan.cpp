// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of finding an elementary stream's length: the scan over a 1 GB MPEG-2 stream, with the file in the
// page cache and (where the kernel lets us drop it) read from disk, next to plain reading for comparison.
//
//   es_scan [size in MB, default 1024] [folder, default the temporary folder]
//
// The stream is a 10 s DVD-like clip made with ffmpeg, repeated until the size is reached.

#include "MpegStreamScan.h"
#include "PageCache.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

namespace {

std::string MakeBaseClip(const fs::path& folder) {
    const fs::path base = folder / "es_scan_base.m2v";
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=720x576:rate=25 "
        "-t 10 -c:v mpeg2video -b:v 8M -g 12 -f mpeg2video '" +
        base.string() + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg could not make the base clip");
    return base.string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Repeats the base clip into path until it holds at least bytes; returns the number of copies.
long WriteRepeated(const std::string& base, const std::string& path, long long bytes) {
    const std::string clip = ReadAll(base);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    long copies = 0;
    for (long long written = 0; written < bytes; written += static_cast<long long>(clip.size()), ++copies)
        out.write(clip.data(), static_cast<std::streamsize>(clip.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
    return copies;
}

void Report(const char* what, double megabytes, double seconds, const std::string& note = "") {
    std::printf("%-26s %8.0f MB %8.3f s %9.0f MB/s %s\n", what, megabytes, seconds, megabytes / seconds,
                note.c_str());
}

void Scan(const char* what, const std::string& path, double megabytes, long long expectedMs) {
    const auto start = std::chrono::steady_clock::now();
    const auto length = MpegVideoFileLengthMs(path);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
    const std::string found = length ? std::to_string(*length) + " ms" : std::string("no length");
    Report(what, megabytes, seconds, "(" + found + (length == expectedMs ? ", as expected)" : ", WRONG)"));
}

} // namespace

int main(int argc, char** argv) {
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const std::string base = MakeBaseClip(folder);
    const auto baseMs = MpegVideoFileLengthMs(base);
    const std::string big = (folder / "es_scan_big.m2v").string();
    const long copies = WriteRepeated(base, big, megabytes << 20);
    const double size = static_cast<double>(fs::file_size(big)) / (1 << 20);
    const long long expectedMs = baseMs.value_or(-1) * copies;
    std::printf("stream: %ld copies of a %lld ms clip, %.0f MB, chunk %zu KiB\n", copies,
                static_cast<long long>(baseMs.value_or(-1)), size, kMpegScanChunkBytes >> 10);

    ReadWhole(big); // make sure it is in the cache
    Report("read only, warm cache", size, ReadWhole(big));
    Scan("scan, warm cache", big, size, expectedMs);
    if (DropFromCache(big)) {
        std::printf("after dropping: %.0f %% of the file cached\n", 100 * ResidentShare(big));
        Report("read only, cold cache", size, ReadWhole(big));
        DropFromCache(big);
        std::printf("after dropping: %.0f %% of the file cached\n", 100 * ResidentShare(big));
        Scan("scan, cold cache", big, size, expectedMs);
    } else {
        std::printf("cold cache: the kernel would not drop the file\n");
    }
    fs::remove(big);
    fs::remove(base);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A long MPEG elementary stream, whose length only a scan of the whole file tells: how long PlayerRun takes
// on an 8 GB stream (it waits for the scan about a second, then reports an estimate), when the scanned
// length arrives, and how long a stop takes while the scan still runs. From the page cache and, where it
// can be dropped, from disk.
//
//   bench_long_es [size in GB, default 8] [folder, default the temporary folder]
//
// The stream is a 10 s 720x576 MPEG-2 clip at 8 Mb/s made with ffmpeg, repeated until the size is reached.

#include "BenchSupport.h"
#include "MpegStreamScan.h"
#include "MpvDecoder.h"
#include "PageCache.h"

#include <QApplication>
#include <QCoreApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string MakeStream(const std::string& folder, long long bytes, long long& expectedMs) {
    const std::string base = folder + "/base.m2v";
    Ffmpeg("-f lavfi -i testsrc2=size=720x576:rate=25 -t 10 -c:v mpeg2video -b:v 8M -g 12 -f mpeg2video '" +
           base + "'");
    std::ostringstream clip;
    clip << std::ifstream(base, std::ios::binary).rdbuf();
    const std::string copy = clip.str();
    const std::string path = folder + "/long.m2v";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    long long copies = 0;
    for (long long written = 0; written < bytes; written += static_cast<long long>(copy.size()), ++copies)
        out.write(copy.data(), static_cast<std::streamsize>(copy.size()));
    out.close();
    expectedMs = MpegVideoFileLengthMs(base).value_or(-1) * copies;
    fs::remove(base);
    return path;
}

void Play(const char* what, MpvDecoder& decoder, const std::string& path, long long expectedMs) {
    auto start = BenchClock::now();
    decoder.setInputFileName(path);
    decoder.PlayerRun();
    const double run = SecondsSince(start);
    const std::int32_t first = decoder.Duration();
    while (decoder.Duration() != expectedMs && SecondsSince(start) < 600)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const double known = SecondsSince(start);
    std::printf(
        "  %-6s PlayerRun %6.3f s (length then %d ms), scanned length %d ms after %6.2f s (expected %lld)\n",
        what, run, first, decoder.Duration(), known, expectedMs);
    decoder.PlayerStop();
}

void Stop(const char* what, MpvDecoder& decoder, const std::string& path) {
    decoder.setInputFileName(path);
    decoder.PlayerRun();
    const auto start = BenchClock::now();
    decoder.PlayerStop();
    std::printf("  %-6s PlayerStop while the scan runs: %.1f ms\n", what, SecondsSince(start) * 1e3);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const long long gigabytes = argc > 1 ? std::atoll(argv[1]) : 8;
    const TempDir scratch;
    const std::string folder = argc > 2 ? std::string(argv[2]) : scratch.path();
    long long expectedMs = 0;
    const std::string path = MakeStream(folder, gigabytes << 30, expectedMs);
    std::printf("stream: %.1f GB, %lld ms\n", double(fs::file_size(path)) / 1e9, expectedMs);

    std::ofstream(folder + "/decoder.conf") << "vo=null\nao=null\n";
    MpvDecoder decoder(folder + "/");
    decoder.DeviceStartUp();
    ReadWhole(path);
    std::printf("read whole, warm: %.2f s\n", ReadWhole(path));
    Play("warm", decoder, path, expectedMs);
    Stop("warm", decoder, path);
    if (DropFromCache(path)) {
        Play("cold", decoder, path, expectedMs);
        DropFromCache(path);
        Stop("cold", decoder, path);
    } else {
        std::printf("cold: the kernel would not drop the file\n");
    }
    decoder.DeviceShutDown();
    fs::remove(path);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenGrab.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>

// Runs ffmpeg as a child that writes headerless grey pictures to a file, one byte a pixel, so a
// picture is found by its size alone. grabsSoFar reads the file's length while ffmpeg runs; stop
// ends ffmpeg first and then averages what was written. A positive pid marks a child still to be
// collected, which lets stop and the destructor share end().
extern char** environ;

ScreenGrab::ScreenGrab(const std::string& display, const std::string& file, GrabArea grabbed, int perSecond)
    : path(file), area(grabbed) {
    const std::string input = display + "+" + std::to_string(area.x) + "," + std::to_string(area.y);
    const std::string size = std::to_string(area.size) + "x" + std::to_string(area.size);
    std::vector<std::string> args{"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    args.insert(args.end(), {"-f", "x11grab", "-framerate", std::to_string(perSecond)});
    args.insert(args.end(), {"-video_size", size, "-i", input});
    args.insert(args.end(), {"-f", "rawvideo", "-pix_fmt", "gray", "-flush_packets", "1", path});
    // These point into args, which must not change until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("ffmpeg could not be started");
}

std::size_t ScreenGrab::grabsSoFar() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    // At 32x32 a picture is 1024 bytes, so 51700 bytes count as 50 grabs and the unfinished one is
    // left out.
    return error ? 0 : static_cast<std::size_t>(bytes) / (static_cast<std::size_t>(area.size) * area.size);
}

void ScreenGrab::end() {
    if (pid > 0) {
        // On SIGINT ffmpeg finishes its output before it exits.
        kill(pid, SIGINT);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
}

std::vector<double> ScreenGrab::stop() {
    end();
    std::ifstream in(path, std::ios::binary);
    std::vector<double> means;
    std::vector<unsigned char> picture(static_cast<std::size_t>(area.size) * area.size);
    // A cut-off last picture fails the read and is dropped.
    while (in.read(reinterpret_cast<char*>(picture.data()), static_cast<std::streamsize>(picture.size()))) {
        double sum = 0;
        for (unsigned char p : picture)
            sum += p;
        means.push_back(sum / static_cast<double>(picture.size()));
    }
    return means;
}

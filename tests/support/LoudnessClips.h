// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TempDir.h"

#include <string>
#include <vector>

// Clips at known loudness, made with ffmpeg in a test's folder: a tiny moving picture with the audio that
// an ffmpeg source filter graph makes, as an MPEG-2 program stream. Throws when ffmpeg fails.
struct ClipRecipe {
    std::string audio; // a lavfi graph; empty for a clip without audio
    double seconds = 4;
    std::string codec = "mp2";                         // mp2 or ac3, as program streams carry them
    std::vector<std::string> extra = {"-b:a", "256k"}; // further output options for the audio
};
std::string MakeClip(const TempDir& dir, const std::string& name, const ClipRecipe& recipe);

// Concatenates files byte for byte, as recordings are joined: each part's clock starts again.
std::string JoinFiles(const TempDir& dir, const std::string& name, const std::vector<std::string>& parts);

// What ffmpeg's own loudness filter (ebur128, true peak on) says of the audio a filter graph gives; graph
// takes the inputs' audio as [0:a], [1:a], ... and ends in "ebur128=peak=true". One decimal, as it prints
// them.
struct ReferenceLoudness {
    double integratedLufs = 0;
    double rangeLu = 0;
    double truePeakDbtp = 0;
};
ReferenceLoudness FfmpegLoudness(const std::vector<std::string>& inputs, const std::string& graph);
// The same for the first audio stream of one file, whole.
ReferenceLoudness FfmpegLoudness(const std::string& file);

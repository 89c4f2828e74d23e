// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessClips.h"

#include "Command.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// Runs ffmpeg as a child process for two jobs, making small clips and measuring loudness. Clip
// making collects its arguments, inputs first and the output path last, and passes them to this
// runner, which throws with ffmpeg's output when the exit status is not 0. Measuring starts ffmpeg
// itself, because its figures come from the log that this runner cuts down to errors.
void Ffmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"});
    const CommandResult result = RunCommand(args, {}, true);
    if (result.status != 0)
        throw std::runtime_error("ffmpeg failed: " + result.output);
}

// The number after the last "<label>:" in ffmpeg's summary.
double SummaryFigure(const std::string& output, const std::string& label) {
    // Searches from the end, since ebur128 also logs running figures under the same labels before
    // its summary.
    const auto at = output.rfind(" " + label + ":");
    if (at == std::string::npos)
        throw std::runtime_error("no " + label + " in ffmpeg's summary:\n" + output);
    // The 2 steps over the leading space and the colon: for "LRA" the number is read from 5
    // characters on. strtod skips the padding and stops at the unit.
    return std::strtod(output.c_str() + at + label.size() + 2, nullptr);
}

} // namespace

std::string MakeClip(const TempDir& dir, const std::string& name, const ClipRecipe& recipe) {
    const std::string path = dir.file(name);
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25"};
    if (!recipe.audio.empty())
        args.insert(args.end(), {"-f", "lavfi", "-i", recipe.audio});
    // These follow the inputs, so they apply to the output; without -t the endless test picture
    // would never finish.
    args.insert(args.end(),
                {"-t", std::to_string(recipe.seconds), "-c:v", "mpeg2video", "-g", "12", "-b:v", "100k"});
    if (recipe.audio.empty()) {
        args.push_back("-an");
    } else {
        args.insert(args.end(), {"-c:a", recipe.codec});
        args.insert(args.end(), recipe.extra.begin(), recipe.extra.end());
    }
    args.insert(args.end(), {"-f", "vob", path});
    Ffmpeg(args);
    return path;
}

std::string JoinFiles(const TempDir& dir, const std::string& name, const std::vector<std::string>& parts) {
    const std::string path = dir.file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& part : parts)
        out << std::ifstream(part, std::ios::binary).rdbuf();
    // Inserting a stream buffer that yields no characters sets failbit, so a missing or empty part
    // ends here too, not just a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

ReferenceLoudness FfmpegLoudness(const std::vector<std::string>& inputs, const std::string& graph) {
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostats"};
    for (const std::string& input : inputs)
        args.insert(args.end(), {"-i", input});
    args.insert(args.end(), {"-filter_complex", graph, "-f", "null", "-"});
    const CommandResult result = RunCommand(args, {}, true);
    if (result.status != 0)
        throw std::runtime_error("ffmpeg's loudness filter failed: " + result.output);
    return {SummaryFigure(result.output, "I"), SummaryFigure(result.output, "LRA"),
            SummaryFigure(result.output, "Peak")};
}

ReferenceLoudness FfmpegLoudness(const std::string& file) {
    return FfmpegLoudness({file}, "[0:a]ebur128=peak=true");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderConf.h"
#include "TempDir.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

// Checks how decoder.conf text becomes decoder options and a loudness setting, from the bare
// parsers up to reading a real file. ParseDecoderConf and ParseLoudnessSetting run over tables of
// rows without a file, while ReadDecoderConf reads one from a temporary folder and shows both
// results in one DecoderConf. Warnings sent through Qt end up in a vector shared by the file, so a
// test has to clear it and install the handler before the read it watches.
TEST(DecoderConf, ParsesOptionLines) {
    const struct {
        const char* name;
        const char* text;
        std::vector<DecoderOption> options;
    } cases[] = {
        {"name=value lines", "vo=null\nao=null\n", {{"vo", "null"}, {"ao", "null"}}},
        {"comments and blank lines", "# test output\n\n  \n#vo=gpu\nvo=null", {{"vo", "null"}}},
        {"spaces and CRLF", "  volume = 40 \r\nmute=yes\r\n", {{"volume", "40"}, {"mute", "yes"}}},
        {"value with = and quotes",
         "demuxer-lavf-o=\"probesize=1000\"",
         {{"demuxer-lavf-o", "probesize=1000"}}},
        {"bare name is yes", "fullscreen\n", {{"fullscreen", "yes"}}},
        {"empty value", "fs-screen=\n", {{"fs-screen", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecoderConf(c.text), c.options) << c.name;
}

TEST(DecoderConf, MissingFileHasNoOptions) {
    TempDir dir;
    // Nothing is written yet, so this read must give an empty list rather than fail. Reading the
    // same path again after the write shows that the emptiness came from the missing file, not
    // from a wrong path.
    EXPECT_TRUE(ReadDecoderConf(dir.file("decoder.conf")).options.empty());
    dir.write("decoder.conf", "ao=null\n");
    EXPECT_EQ(ReadDecoderConf(dir.file("decoder.conf")).options,
              (std::vector<DecoderOption>{{"ao", "null"}}));
}

// loudness= and loudness-peak= are the program's own. A value that is not taken is said once and turns
// loudness off; the last line of a key counts, as with libmpv's own options.
TEST(DecoderConf, ReadsTheLoudnessLines) {
    // A row without a loudness-peak line expects a ceiling of -1: on(-24) is LoudnessSetting{-24,
    // -1}.
    const auto on = [](double target, double peak = -1.0) { return LoudnessSetting{target, peak}; };
    const LoudnessSetting off{};
    const struct {
        const char* name;
        std::vector<DecoderOption> options;
        LoudnessSetting setting;
        // Rows that leave this out also demand silence. Loudness "x" followed by "-24" expects 0,
        // because only the last value of a key is judged; two bad keys expect 2.
        std::size_t problems = 0;
    } cases[] = {
        {"no line: off", {{"volume", "50"}}, off},
        {"a target", {{"loudness", "-24"}}, on(-24)},
        {"a target and a ceiling", {{"loudness", "-23.5"}, {"loudness-peak", "-2"}}, on(-23.5, -2)},
        {"off", {{"loudness", "off"}}, off},
        {"the ends of the ranges", {{"loudness", "-70"}, {"loudness-peak", "-20"}}, on(-70, -20)},
        {"the other ends", {{"loudness", "0"}, {"loudness-peak", "0"}}, on(0, 0)},
        {"target too low", {{"loudness", "-70.1"}}, off, 1},
        {"target above 0", {{"loudness", "5"}}, off, 1},
        {"target not a number", {{"loudness", "loud"}}, off, 1},
        {"target with a unit", {{"loudness", "-24 LUFS"}}, off, 1},
        {"target empty", {{"loudness", ""}}, off, 1},
        {"bare loudness", {{"loudness", "yes"}}, off, 1},
        {"target NaN", {{"loudness", "nan"}}, off, 1},
        {"target infinite", {{"loudness", "-inf"}}, off, 1},
        {"target with a sign", {{"loudness", "+0"}}, off, 1},
        {"ceiling too low", {{"loudness", "-24"}, {"loudness-peak", "-21"}}, off, 1},
        {"ceiling above 0", {{"loudness", "-24"}, {"loudness-peak", "1"}}, off, 1},
        {"ceiling not a number", {{"loudness", "-24"}, {"loudness-peak", "high"}}, off, 1},
        {"both wrong: both said", {{"loudness", "x"}, {"loudness-peak", "y"}}, off, 2},
        {"ceiling wrong while off: still said", {{"loudness", "off"}, {"loudness-peak", "2"}}, off, 1},
        {"the last line counts", {{"loudness", "-30"}, {"loudness", "-24"}}, on(-24)},
        {"a wrong line put right after", {{"loudness", "x"}, {"loudness", "-24"}}, on(-24)},
        {"turned off after", {{"loudness", "-24"}, {"loudness", "off"}}, off},
        {"names match exactly", {{"Loudness", "-24"}, {"loudness-peak ", "-2"}}, off},
    };
    for (const auto& c : cases) {
        // New for each row, so the count below belongs to that row alone.
        std::vector<std::string> problems;
        EXPECT_EQ(ParseLoudnessSetting(c.options, problems), c.setting) << c.name;
        EXPECT_EQ(problems.size(), c.problems) << c.name;
    }
}

// At namespace scope because a Qt message handler is a plain function pointer and cannot capture a
// local vector.
std::vector<std::string> warnings;
// Keeps warnings of every category and passes nothing on, so other messages are lost while it is
// installed.
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg)
        warnings.push_back(text.toStdString());
}

// The decoder gets every line but the loudness lines, which libmpv would refuse; a wrong value is in the
// log once.
TEST(DecoderConf, KeepsTheLoudnessLinesFromTheDecoder) {
    TempDir dir;
    dir.write("decoder.conf", "ao=null\nloudness=-23\nloudness-peak=-2\nvolume=80\n");
    const DecoderConf conf = ReadDecoderConf(dir.file("decoder.conf"));
    // The two loudness lines stood between these; taking them out must leave the rest in file
    // order.
    EXPECT_EQ(conf.options, (std::vector<DecoderOption>{{"ao", "null"}, {"volume", "80"}}));
    EXPECT_EQ(conf.loudness, (LoudnessSetting{-23, -2}));

    dir.write("decoder.conf", "loudness=-90\n");
    warnings.clear();
    // Installed around this one read only, and the former handler is back before the checks run.
    const QtMessageHandler before = qInstallMessageHandler(&KeepWarning);
    const DecoderConf wrong = ReadDecoderConf(dir.file("decoder.conf"));
    qInstallMessageHandler(before);
    EXPECT_TRUE(wrong.options.empty());
    EXPECT_FALSE(wrong.loudness.on());
    // Comparing the whole vector proves there was exactly one warning, and pins its wording: a
    // changed message or range must be changed here too.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"decoder.conf: loudness=-90 not taken (off, or a target from -70 to "
                                       "0 LUFS): clips play as they are"});
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderConf.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_TRUE(ReadDecoderConf(dir.file("decoder.conf")).empty());
    dir.write("decoder.conf", "ao=null\n");
    EXPECT_EQ(ReadDecoderConf(dir.file("decoder.conf")), (std::vector<DecoderOption>{{"ao", "null"}}));
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderRig.h"

#include <gtest/gtest.h>

namespace {

// mpv complains when it starts an audio output that still holds a pause: the new clip took the stopped
// clip's output over, paused.
std::vector<std::string> OutputStateErrors(const DecoderWarnings& warnings) {
    std::vector<std::string> errors;
    for (const std::string& line : warnings.fromMpv("ao/null"))
        if (line.find("illegal state") != std::string::npos)
            errors.push_back(line);
    return errors;
}

// The panel's restart on the next entry, as the progress tick makes it at a clip's end in list play (and
// Next or Previous while a clip plays): the seek bar's rewind writes 0 to the position, the stop pauses and
// stops, and the next clip is run. Each new clip starts an audio output of its own. Whether mpv would carry
// the stopped clip's output over depends on how far it got with the stop, so the test restarts many times.
TEST(MpvDecoder, RestartOnTheNextClipStartsItsOwnAudioOutput) {
    constexpr int kRestarts = 12;
    DecoderWarnings warnings;
    DecoderRig rig;
    MpvDecoder& decoder = *rig.decoder;
    rig.run(ClipPath("short1.mpg"));
    for (int i = 1; i <= kRestarts; ++i) {
        // Well into the clip, its sound running.
        ASSERT_TRUE(PumpUntil([&] { return decoder.Position() > 800; })) << "restart " << i;
        decoder.setPosition(0);
        decoder.PlayerPause();
        decoder.PlayerStop();
        decoder.setPosition(0);
        decoder.setInputFileName(ClipPath(i % 2 ? "short2.mpg" : "short1.mpg"));
        decoder.PlayerRun();
    }
    ASSERT_TRUE(PumpUntil([&] { return decoder.Position() > 800; }));
    EXPECT_EQ(OutputStateErrors(warnings), std::vector<std::string>{});
}

} // namespace

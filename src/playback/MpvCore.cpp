// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvCore.h"

#include "DecoderControl.h"
#include "MpvNames.h"

#include <string>

using namespace mpvname;

namespace {

struct FixedOption {
    const char* name;
    const char* value;
    bool required; // the built-in scripts' switches exist only in builds with Lua
};

// Never the user's mpv configuration, scripts, key bindings or saved positions; no network or URL handling;
// the clip stays loaded at its end (keep-open, without pausing there) so the position stays at the end.
constexpr FixedOption kFixedOptions[] = {
    {"config", "no", true},
    {"load-scripts", "no", true},
    {"osc", "no", false},
    {"ytdl", "no", false},
    {"load-stats-overlay", "no", false},
    {"load-osd-console", "no", false},
    {"load-auto-profiles", "no", false},
    {"input-default-bindings", "no", true},
    {"input-vo-keyboard", "no", true},
    {"terminal", "no", true},
    {"resume-playback", "no", true},
    {"save-position-on-quit", "no", true},
    {"idle", "yes", true},
    {"keep-open", "yes", true},
    {"keep-open-pause", "no", true},
    {"force-window", "no", true},
    {kVo, kNullOutput, true}, // until DeviceStartUp knows whether there is a screen
    // Only libavformat's demuxers: not mpv's playlist, EDL or CUE readers, which open further files.
    {"demuxer", "lavf", true},
    {"demuxer-lavf-o", "protocol_whitelist=file", true},
    {"load-unsafe-playlists", "no", true},
    {"access-references", "no", true},
    {"sub-auto", "no", true},
    {"audio-file-auto", "no", true},
    // An exact seek in a program stream starts decoding at the first keyframe the demuxer finds after its
    // seek point, up to a GOP late; starting a second earlier covers GOPs of up to about a second.
    {"hr-seek-demuxer-offset", "1.0", true},
    // The clip prepared to follow is opened while the one before plays out, so its first picture comes on
    // time; the sound of the two joins without a new start of the output.
    {"prefetch-playlist", "yes", true},
    {"gapless-audio", "weak", true},
};

} // namespace

MpvHandle MakeMpvCore() {
    MpvHandle handle(mpv_create());
    if (!handle)
        throw DecoderUnavailable("libmpv could not be created");
    for (const FixedOption& option : kFixedOptions) {
        const int error = mpv_set_option_string(handle.get(), option.name, option.value);
        if (error < 0 && (option.required || error != MPV_ERROR_OPTION_NOT_FOUND))
            throw DecoderUnavailable(std::string("libmpv refuses the option ") + option.name + "=" +
                                     option.value + ": " + mpv_error_string(error));
    }
    if (const int error = mpv_initialize(handle.get()); error < 0)
        throw DecoderUnavailable(std::string("libmpv could not be initialised: ") + mpv_error_string(error));
    return handle;
}

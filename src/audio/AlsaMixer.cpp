// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlsaMixer.h"

#include "AudioLog.h"

#include <cstdarg>
#include <cstdio>

// Some libasound releases declare the thread-local error handler outside their C linkage block.
extern "C" {
#include <alsa/asoundlib.h>
}

namespace {

// Drives one playback switch through libasound. A successful open is followed by selectSwitch, and
// muted and setMuted then act on the chosen element until close, another open or another
// selection. With nothing selected they answer nullopt and false without touching the library. The
// methods hold a LibraryMessagesToLog around their library calls, which routes messages to this
// handler.
extern "C" void toAudioLog(const char* file, int line, const char* function, int error, const char* format,
                           va_list arguments) {
    // Longer messages are cut to 511 characters; vsnprintf still ends them with a null.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    if (error != 0)
        qCDebug(lcAudio, "libasound %s:%d (%s): %s: %s", file, line, function, text, snd_strerror(error));
    else
        qCDebug(lcAudio, "libasound %s:%d (%s): %s", file, line, function, text);
}

// While it lives, libasound's messages from this thread go to the log rather than to standard error. The
// handler is the calling thread's own: the decoder's audio output, which may use ALSA on threads of its
// own, keeps whatever it has.
class LibraryMessagesToLog {
public:
    // Keeping the previous handler lets these objects nest: when open fails, the Closer's own one
    // puts back toAudioLog, and open's then puts back the caller's handler. Both ends must run on
    // the same thread.
    LibraryMessagesToLog() : previous(snd_lib_error_set_local(&toAudioLog)) {}
    ~LibraryMessagesToLog() { snd_lib_error_set_local(previous); }
    LibraryMessagesToLog(const LibraryMessagesToLog&) = delete;
    LibraryMessagesToLog& operator=(const LibraryMessagesToLog&) = delete;

private:
    snd_local_error_handler_t previous;
};

} // namespace

void AlsaMixer::Closer::operator()(snd_mixer_t* mixer) const {
    // The deleter also runs from close(), where no other guard is alive.
    const LibraryMessagesToLog quiet;
    snd_mixer_close(mixer);
}

AlsaMixer::AlsaMixer() = default;

AlsaMixer::~AlsaMixer() {
    close();
}

bool AlsaMixer::open(const std::string& device) {
    // Done first, so a failed open leaves no mixer at all, not the earlier one.
    close();
    const LibraryMessagesToLog quiet;
    snd_mixer_t* raw = nullptr;
    int error = snd_mixer_open(&raw, 0);
    if (error < 0) {
        qCDebug(lcAudio, "no mixer: %s", snd_strerror(error));
        return false;
    }
    // Owned from here on, so a failure in any step below closes it; handle takes it only once all
    // steps have succeeded.
    std::unique_ptr<snd_mixer_t, Closer> mixer(raw);
    if ((error = snd_mixer_attach(raw, device.c_str())) < 0 ||
        (error = snd_mixer_selem_register(raw, nullptr, nullptr)) < 0 || (error = snd_mixer_load(raw)) < 0) {
        qCDebug(lcAudio, "no mixer on \"%s\": %s", device.c_str(), snd_strerror(error));
        return false;
    }
    handle = std::move(mixer);
    deviceName = device;
    return true;
}

bool AlsaMixer::selectSwitch(const std::string& element) {
    // Cleared first, so a failed choice cannot leave the earlier element in use.
    selected = nullptr;
    if (!handle)
        return false;
    const LibraryMessagesToLog quiet;
    snd_mixer_selem_id_t* id = nullptr;
    // Allocated on the stack: it lasts until this function returns and must not be freed.
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, element.c_str());
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_elem_t* found = snd_mixer_find_selem(handle.get(), id);
    if (!found || !snd_mixer_selem_has_playback_switch(found)) {
        qCDebug(lcAudio, "\"%s\" has no element \"%s\" with a playback switch", deviceName.c_str(),
                element.c_str());
        return false;
    }
    selected = found;
    elementName = element;
    return true;
}

std::optional<bool> AlsaMixer::muted() {
    if (!selected)
        return std::nullopt;
    const LibraryMessagesToLog quiet;
    int on = 0;
    // Only the front left channel is read, while setMuted writes all of them; if they differ, the
    // left one decides.
    if (const int error = snd_mixer_selem_get_playback_switch(selected, SND_MIXER_SCHN_FRONT_LEFT, &on);
        error < 0) {
        qCWarning(lcAudio, "the switch of \"%s\" cannot be read: %s", elementName.c_str(),
                  snd_strerror(error));
        return std::nullopt;
    }
    // The switch is on when sound passes, so 0 means muted; setMuted inverts the same way.
    return on == 0;
}

bool AlsaMixer::setMuted(bool muted) {
    if (!selected)
        return false;
    const LibraryMessagesToLog quiet;
    if (const int error = snd_mixer_selem_set_playback_switch_all(selected, muted ? 0 : 1); error < 0) {
        qCWarning(lcAudio, "the switch of \"%s\" refuses the change: %s", elementName.c_str(),
                  snd_strerror(error));
        return false;
    }
    return true;
}

void AlsaMixer::close() {
    // The element goes away with the mixer, so its pointer must not outlive the handle.
    selected = nullptr;
    handle.reset();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A bare libmpv client's play: the clip loaded with the outputs the play probe's decoder.conf sets (none),
// nothing observed, no log requested; what is left is mpv's own work.

#include <mpv/client.h>

// The client playing clip, or null when libmpv refused.
inline mpv_handle* StartBarePlay(const char* clip) {
    mpv_handle* mpv = mpv_create();
    if (!mpv)
        return nullptr;
    mpv_set_option_string(mpv, "config", "no");
    mpv_set_option_string(mpv, "vo", "null");
    mpv_set_option_string(mpv, "ao", "null");
    const char* load[] = {"loadfile", clip, nullptr};
    if (mpv_initialize(mpv) < 0 || mpv_command(mpv, load) < 0) {
        mpv_terminate_destroy(mpv);
        return nullptr;
    }
    return mpv;
}

// Waits for the clip's end and ends the client: 0 when the clip played to its end.
inline int WaitForPlayEnd(mpv_handle* mpv) {
    int status = 1;
    for (bool ended = false; !ended;) {
        const mpv_event* event = mpv_wait_event(mpv, -1);
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            status = end->reason == MPV_END_FILE_REASON_EOF ? 0 : 1;
            ended = true;
        }
        ended = ended || event->event_id == MPV_EVENT_SHUTDOWN;
    }
    mpv_terminate_destroy(mpv);
    return status;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a play through libmpv: a bare client that plays the clip on its command line with the
// outputs the play probe's decoder.conf sets (none), waits for its end and exits. Nothing observed, no
// log requested: what is left is mpv's own work.
#include <mpv/client.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    mpv_handle* mpv = mpv_create();
    if (!mpv)
        return 1;
    mpv_set_option_string(mpv, "config", "no");
    mpv_set_option_string(mpv, "vo", "null");
    mpv_set_option_string(mpv, "ao", "null");
    if (mpv_initialize(mpv) < 0)
        return 1;
    const char* load[] = {"loadfile", argv[1], nullptr};
    int status = mpv_command(mpv, load) < 0 ? 1 : 0;
    for (bool ended = status != 0; !ended;) {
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

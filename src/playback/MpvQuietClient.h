// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <mpv/client.h>

// A second client of the decoder's mpv core that wakes nobody: it observes a property that changes with
// every picture (time-pos), and what it observed is read only when asked. Observed on the decoder's own
// handle, such a property woke the GUI thread 25 to 50 times a second (a drain queued, the event loop
// woken, mpv's queue read) for a value only the 100 ms tick reads. mpv keeps only the latest value of an
// observed property, never a queue of them, so a read after a long while still costs one event.
class MpvQuietClient {
public:
    MpvQuietClient() = default;
    // A client of core, which must be initialised; every event but property changes is turned off for it.
    // Throws DecoderUnavailable when mpv refuses one.
    explicit MpvQuietClient(mpv_handle* core);

    void observe(std::uint64_t id, const char* name, mpv_format format);
    void unobserve(std::uint64_t id);

    // Hands each property that changed since the last call to handle(id, property), with its latest value.
    // Asks for no more events than there are properties: an ask that finds none waits on mpv's lock and
    // condition, a few system calls each time, and a value newer still is there for the next read.
    template <class Handle> void read(Handle&& handle) {
        for (int left = client ? observed : 0; left > 0; --left) {
            const mpv_event* event = mpv_wait_event(client.get(), 0);
            if (event->event_id == MPV_EVENT_NONE)
                return;
            if (event->event_id == MPV_EVENT_PROPERTY_CHANGE)
                handle(event->reply_userdata, *static_cast<const mpv_event_property*>(event->data));
        }
    }

private:
    struct Destroy {
        void operator()(mpv_handle* client) const { mpv_destroy(client); }
    };
    std::unique_ptr<mpv_handle, Destroy> client;
    int observed = 0;
};

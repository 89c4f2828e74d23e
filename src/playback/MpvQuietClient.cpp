// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvQuietClient.h"

#include "DecoderControl.h"

#include <algorithm>

namespace {

// Past the last event libmpv 0.35 knows; asking about an id it does not know only returns an error.
constexpr int kEventIdsToTurnOff = 64;

} // namespace

MpvQuietClient::MpvQuietClient(mpv_handle* core) : client(mpv_create_client(core, "quorvel-quiet")) {
    if (!client)
        throw DecoderUnavailable("libmpv refuses a second client");
    // Its queue holds nothing but the latest value of what it observes, however seldom it is read.
    for (int id = 1; id < kEventIdsToTurnOff; ++id)
        if (id != MPV_EVENT_PROPERTY_CHANGE)
            mpv_request_event(client.get(), static_cast<mpv_event_id>(id), 0);
}

void MpvQuietClient::observe(std::uint64_t id, const char* name, mpv_format format) {
    if (client && mpv_observe_property(client.get(), id, name, format) >= 0)
        ++observed;
}

void MpvQuietClient::unobserve(std::uint64_t id) {
    if (client)
        observed -= std::max(0, mpv_unobserve_property(client.get(), id));
}

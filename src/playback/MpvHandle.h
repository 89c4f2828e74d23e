// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mpv/client.h>
#include <mpv/render.h>

// Owners of libmpv's C resources.

struct MpvHandleDeleter {
    void operator()(mpv_handle* handle) const { mpv_terminate_destroy(handle); }
};
using MpvHandle = std::unique_ptr<mpv_handle, MpvHandleDeleter>;

// Free it only while the GL context it renders with is current.
struct MpvRenderContextDeleter {
    void operator()(mpv_render_context* context) const { mpv_render_context_free(context); }
};
using MpvRenderContext = std::unique_ptr<mpv_render_context, MpvRenderContextDeleter>;

// A node that libmpv filled in (a command's result).
class MpvNode {
public:
    MpvNode() = default;
    ~MpvNode() {
        if (filled)
            mpv_free_node_contents(&node);
    }
    MpvNode(const MpvNode&) = delete;
    MpvNode& operator=(const MpvNode&) = delete;

    // For the call that fills it in; mark it filled once the call succeeded.
    mpv_node* out() { return &node; }
    void markFilled() { filled = true; }
    const mpv_node& get() const { return node; }

private:
    mpv_node node{};
    bool filled = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MpvHandle.h"

#include <QSize>
#include <memory>

class QOpenGLContext;
class QThread;
class QWindow;

// mpv's render context and the OpenGL context it draws with, for one window. Each call is made on the
// thread the GL context belongs to; create() makes both on the GUI thread, and moveTo() hands them to the
// thread that draws from then on.
class VideoRenderer {
public:
    // How the frame calls are paced. OnItsOwnThread: mpv hands each picture ahead of its time and the render
    // call waits until it is due, so mpv times the pictures as its own outputs do. OnTheGuiThread: the render
    // call must never wait, so mpv hands each picture only when it is due.
    enum class Pacing { OnItsOwnThread, OnTheGuiThread };

    // Null, with the reason logged, when the window cannot have a GL context or mpv refuses the render
    // context. The window must be created.
    static std::unique_ptr<VideoRenderer> create(QWindow& window, mpv_handle* mpv, Pacing pacing);
    // Frees mpv's render context with its GL context current, on the thread that draws.
    ~VideoRenderer();
    VideoRenderer(const VideoRenderer&) = delete;
    VideoRenderer& operator=(const VideoRenderer&) = delete;

    // Called with nothing current, on the thread that owns the renderer now.
    void moveTo(QThread* thread);
    // Called by mpv on any of its threads when there is something to draw; it must return at once.
    void setUpdateCallback(void (*callback)(void*), void* data);

    // After each update callback: whether mpv has a new frame (or a repaint) to be drawn.
    bool frameWaiting();
    // Whether the frame waiting is a repaint of the picture last drawn rather than a new picture.
    bool frameIsRepaint();
    // Draws mpv's current frame into the window's back buffer of the given size in device pixels, shows it
    // and tells mpv of the swap; or, with shown false (the window is hidden), takes the frame unseen.
    void draw(QSize pixels, bool shown);

private:
    VideoRenderer(QWindow& window, std::unique_ptr<QOpenGLContext> gl, Pacing pacing);
    void render(QSize pixels, bool skip);

    QWindow& window;
    std::unique_ptr<QOpenGLContext> gl;
    MpvRenderContext context; // declared after gl: it goes first
    Pacing pacing;
};

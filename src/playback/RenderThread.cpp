// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderThread.h"

#include "VideoRenderer.h"

#include <utility>

RenderThread::RenderThread(std::unique_ptr<VideoRenderer> r) : renderer(std::move(r)) {
    setObjectName(QStringLiteral("quorvel-render"));
    renderer->moveTo(this);
    renderer->setUpdateCallback(&RenderThread::onMpvUpdate, this);
    start();
}

RenderThread::~RenderThread() {
    stop();
    wait();
}

void RenderThread::stop() {
    const std::lock_guard lock(mutex);
    pending.stop = true;
    wake.notify_one();
}

void RenderThread::setSurface(QSize pixels, bool shown) {
    const std::lock_guard lock(mutex);
    pending.pixels = pixels;
    pending.shown = shown;
    pending.redraw = true;
    wake.notify_one();
}

void RenderThread::onMpvUpdate(void* self) {
    auto* thread = static_cast<RenderThread*>(self);
    const std::lock_guard lock(thread->mutex);
    thread->pending.update = true;
    thread->wake.notify_one();
}

// What to do next, once there is something; the flags are taken, the surface stays as last told.
RenderThread::Work RenderThread::nextWork() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return pending.stop || pending.update || pending.redraw; });
    Work work = pending;
    pending.update = pending.redraw = false;
    return work;
}

// A frame nobody takes holds mpv's video output up, so a hidden window still takes each one, unseen. A new
// frame drawn is also the redraw a change of the window asked for.
//
// Where one clip follows another mpv sets its output up again and asks for a repaint or two of the picture
// on the screen; each is a whole draw (about 20 ms with software GL at 1920 x 1080), and the next clip's
// first picture would wait behind it. A repaint of a window that has not changed since its last picture
// shows that same picture, so it is taken unseen.
void RenderThread::run() {
    QSize drawnPixels;
    for (Work work = nextWork(); !work.stop; work = nextWork()) {
        if (work.update && renderer->frameWaiting()) {
            const bool unchanged = !work.redraw && work.shown && work.pixels == drawnPixels;
            const bool seen = work.shown && !(unchanged && renderer->frameIsRepaint());
            renderer->draw(work.pixels, seen);
            drawnPixels = seen ? work.pixels : drawnPixels;
        } else if (work.redraw && work.shown) {
            renderer->draw(work.pixels, true);
            drawnPixels = work.pixels;
        }
    }
    renderer.reset(); // here, where its GL context belongs, and before the decoder lets mpv go
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

class VideoRenderer;

// Draws the video window's pictures on a thread of its own, so that nothing the panel does on the GUI thread
// holds a picture back and drawing never holds the panel. It draws when mpv says there is a frame (its
// render call waits until the frame is due), and redraws when the window was exposed or resized. The GUI
// thread only tells it what the window looks like now; it never waits for a frame.
class RenderThread : public QThread {
public:
    // Takes the renderer over (its GL context moves to this thread) and starts.
    explicit RenderThread(std::unique_ptr<VideoRenderer> renderer);
    // Stops, and frees mpv's render context on this thread before returning.
    ~RenderThread() override;
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // From the GUI thread: the window's size in device pixels and whether it can be seen; a redraw follows.
    void setSurface(QSize pixels, bool shown);

private:
    struct Work {
        bool stop = false;
        bool update = false; // mpv called back: it may have a frame
        bool redraw = false; // the window changed: show the current frame again
        QSize pixels;
        bool shown = false;
    };

    static void onMpvUpdate(void* self); // on one of mpv's threads
    void run() override;
    Work nextWork();
    void stop();

    std::unique_ptr<VideoRenderer> renderer; // used and freed on this thread once started
    std::mutex mutex;
    std::condition_variable wake;
    Work pending; // under mutex
};

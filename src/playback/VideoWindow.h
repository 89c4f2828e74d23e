// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"
#include "MpvHandle.h"
#include "RenderThread.h"
#include "VideoRenderer.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct ScreenArea {
    QString name;
    QRect geometry;
    bool primary = false;
};

struct VideoPlacement {
    int screen = 0; // index into the screens
    QRect geometry; // the whole screen when full screen
    bool fullScreen = false;
};

// Where the video window goes. Television: full screen on the TV screen that tvScreen names (an index into
// screens, or a screen's name), by default the last screen that is not the primary one; with no such screen,
// a normal window beside the panel, so the panel is never hidden. Computer: a normal window on the primary
// screen. screens is not empty.
VideoPlacement PlaceVideoWindow(const std::vector<ScreenArea>& screens, VideoOutput device,
                                const std::string& tvScreen, const QRect& panel);

// The decoder's own top-level window: libmpv renders into it through its render API (vo=libmpv). It is a
// window of its own rather than a widget so that mpv draws straight into the window's surface, with no
// offscreen picture that Qt would then have to copy into the window again for every frame. The pictures are
// drawn on a thread of their own (RenderThread); where Qt cannot draw OpenGL off the GUI thread, or
// QUORVEL_RENDER_THREAD=0 asks for it, they are drawn on the GUI thread as each comes due. Keys pressed in it
// go on to the key target (the panel) as if typed in the panel's window, so the panel's key preview and then
// its focused control get them; a double-click toggles full screen; closing it only hides it, and the next
// clip shows it again.
class VideoWindow : public QWindow {
    Q_OBJECT
public:
    VideoWindow(mpv_handle* handle, std::string tvScreenName);
    ~VideoWindow() override;

    void setKeyTarget(QWidget* target) { keyTarget = target; }
    // Shows the window for a new clip; it is placed again when first shown or when the device changed.
    void showFor(VideoOutput device);
    // Whether the pictures are drawn on a thread of their own; for tests.
    bool drawsOnItsOwnThread() const { return thread != nullptr; }

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startRenderer();
    void surfaceChanged();
    QSize pixels() const;
    // Drawing on the GUI thread, where no render thread can.
    static void onMpvUpdate(void* self); // called on one of mpv's threads
    void frameWanted();

    mpv_handle* mpv;
    std::string tvScreen;
    // One of the two draws, once the renderer started: the thread owns the renderer it was given.
    std::unique_ptr<RenderThread> thread;
    std::unique_ptr<VideoRenderer> onGuiThread;
    bool rendererTried = false;
    QPointer<QWidget> keyTarget;
    std::atomic<bool> framePending{false};
    bool placed = false;
    VideoOutput placedFor = VideoOutput::Television;
};

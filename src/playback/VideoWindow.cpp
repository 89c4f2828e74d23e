// SPDX-License-Identifier: GPL-3.0-or-later
#include "VideoWindow.h"

#include "Log.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScreen>
#include <algorithm>
#include <charconv>
#include <memory>
#include <mpv/render_gl.h>
#include <optional>
#include <utility>

namespace {

constexpr QSize kNormalSize(640, 480); // SD MPEG pictures are 4:3
constexpr int kGap = 8;                // room for the window frames between panel and video

std::optional<int> FindScreen(const std::vector<ScreenArea>& screens, const std::string& wanted) {
    if (wanted.empty())
        return std::nullopt;
    int index = -1;
    const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), index);
    if (error == std::errc() && end == wanted.data() + wanted.size())
        return index >= 0 && index < static_cast<int>(screens.size()) ? std::optional(index) : std::nullopt;
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (screens[i].name.toStdString() == wanted)
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> LastNonPrimary(const std::vector<ScreenArea>& screens) {
    for (auto i = static_cast<int>(screens.size()) - 1; i >= 0; --i)
        if (!screens[i].primary)
            return i;
    return std::nullopt;
}

int PrimaryIndex(const std::vector<ScreenArea>& screens) {
    const auto primary = std::find_if(screens.begin(), screens.end(), [](auto& s) { return s.primary; });
    return primary == screens.end() ? 0 : static_cast<int>(primary - screens.begin());
}

// The biggest 4:3 window of at most the normal size that fits in space.
QSize FitIn(const QSize& space) {
    const int width = std::min({kNormalSize.width(), space.width(), space.height() * 4 / 3});
    return {width, width * 3 / 4};
}

// The free band of the screen right of, left of, below or above the panel with the most room.
QRect BesidePanel(const QRect& screen, const QRect& panel) {
    const QRect bands[] = {
        QRect(QPoint(panel.right() + 1 + kGap, screen.top()), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(panel.left() - 1 - kGap, screen.bottom())),
        QRect(QPoint(screen.left(), panel.bottom() + 1 + kGap), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(screen.right(), panel.top() - 1 - kGap)),
    };
    const QRect* best = nullptr;
    int bestWidth = 0;
    for (const QRect& band : bands) {
        if (band.isValid() && FitIn(band.size()).width() > bestWidth) {
            best = &band;
            bestWidth = FitIn(band.size()).width();
        }
    }
    if (!best) // the panel fills the screen: nothing can stay clear of it
        return QRect(screen.topLeft(), kNormalSize);
    QRect window(best->topLeft(), FitIn(best->size()));
    // Next to the panel along the band, as near its top-left corner as the band allows.
    window.moveTop(std::clamp(panel.top(), best->top(), best->bottom() - window.height() + 1));
    window.moveLeft(std::clamp(panel.left(), best->left(), best->right() - window.width() + 1));
    if (best == &bands[1])
        window.moveRight(best->right());
    if (best == &bands[3])
        window.moveBottom(best->bottom());
    return window;
}

int ScreenHolding(const std::vector<ScreenArea>& screens, const QRect& panel, int fallback) {
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (screens[i].geometry.contains(panel.center()))
            return static_cast<int>(i);
    return fallback;
}

QRect Centered(const QRect& screen) {
    QRect window(QPoint(), FitIn(screen.size()));
    window.moveCenter(screen.center());
    return window;
}

} // namespace

VideoPlacement PlaceVideoWindow(const std::vector<ScreenArea>& screens, VideoOutput device,
                                const std::string& tvScreen, const QRect& panel) {
    const int primary = PrimaryIndex(screens);
    if (device == VideoOutput::Television) {
        auto tv = FindScreen(screens, tvScreen);
        if (!tv)
            tv = LastNonPrimary(screens);
        if (tv)
            return {*tv, screens[*tv].geometry, true};
        if (panel.isValid()) {
            const int home = ScreenHolding(screens, panel, primary);
            return {home, BesidePanel(screens[home].geometry, panel), false};
        }
    }
    return {primary, Centered(screens[primary].geometry), false};
}

namespace {

void* GetProcAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

} // namespace

// An OpenGL window of our own: mpv draws into the window's back buffer and we swap it, as mpv's own gpu
// output does.
VideoWindow::VideoWindow(mpv_handle* handle, std::string tvScreenName)
    : mpv(handle), tvScreen(std::move(tvScreenName)) {
    setSurfaceType(QSurface::OpenGLSurface);
    setTitle(QStringLiteral("Quorvel"));
    // The panel keeps the keyboard when a clip starts (what a widget's WA_ShowWithoutActivating sets).
    setProperty("_q_showWithoutActivating", true);
}

VideoWindow::~VideoWindow() {
    if (!render)
        return;
    // mpv frees its GL objects, so its context must be current; without the window's surface any will do.
    QOffscreenSurface spare;
    if (!handle() || !gl->makeCurrent(this)) {
        spare.setFormat(gl->format());
        spare.create();
        gl->makeCurrent(&spare);
    }
    render.reset();
    gl->doneCurrent();
}

void VideoWindow::showFor(VideoOutput device) {
    holding = repaintHeld = false; // a clip loaded: its own picture comes
    if (placed && device == placedFor) {
        show();
        return;
    }
    std::vector<ScreenArea> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.push_back({screen->name(), screen->geometry(), screen == QGuiApplication::primaryScreen()});
    if (screens.empty())
        return;
    const QRect panel = keyTarget ? keyTarget->window()->frameGeometry() : QRect();
    const VideoPlacement place = PlaceVideoWindow(screens, device, tvScreen, panel);
    setScreen(QGuiApplication::screens().at(place.screen));
    setGeometry(place.geometry);
    // mpv opens its video output when the clip loads, right after this, so the render context must exist
    // by then rather than at the first paint.
    startRenderer();
    if (place.fullScreen)
        showFullScreen();
    else
        showNormal();
    placed = true;
    placedFor = device;
}

void VideoWindow::startRenderer() {
    if (rendererTried)
        return;
    rendererTried = true;
    create();
    gl = std::make_unique<QOpenGLContext>();
    gl->setFormat(requestedFormat());
    if (!gl->create() || !gl->makeCurrent(this)) {
        qCWarning(lcVideo, "no video picture: no OpenGL context");
        return;
    }
    mpv_opengl_init_params init{GetProcAddress, nullptr};
    std::vector<mpv_render_param> params{
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
    };
    // The native display lets mpv share hardware-decoded frames with GL; Wayland needs Qt 6.5 for it.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        params.push_back({MPV_RENDER_PARAM_X11_DISPLAY, x11->display()});
    params.push_back({MPV_RENDER_PARAM_INVALID, nullptr});
    mpv_render_context* created = nullptr;
    if (const int error = mpv_render_context_create(&created, mpv, params.data()); error < 0) {
        qCWarning(lcVideo, "no video picture: %s", mpv_error_string(error));
        return;
    }
    render.reset(created);
    mpv_render_context_set_update_callback(created, &VideoWindow::onMpvUpdate, this);
}

bool VideoWindow::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        present();
        return true;
    }
    return QWindow::event(event);
}

void VideoWindow::exposeEvent(QExposeEvent*) {
    present();
}

// mpv lays the picture out for the new size at the next frame; a paused picture would wait for it.
void VideoWindow::resizeEvent(QResizeEvent*) {
    requestUpdate();
}

// Draws mpv's current frame into the window and shows it; mpv times its frames by the swaps it is told of.
void VideoWindow::present() {
    if (!render || !isExposed() || !gl->makeCurrent(this))
        return;
    renderFrame(false);
    gl->swapBuffers(this);
    mpv_render_context_report_swap(render.get());
}

// Into the window's own back buffer, sized in device pixels. Called with the GL context current.
void VideoWindow::renderFrame(bool skip) {
    const qreal ratio = devicePixelRatio();
    mpv_opengl_fbo fbo{static_cast<int>(gl->defaultFramebufferObject()), static_cast<int>(width() * ratio),
                       static_cast<int>(height() * ratio), 0};
    int flip = 1; // the default framebuffer has its origin at the bottom left
    int skipRendering = skip ? 1 : 0;
    int waitForItsTime = 0; // the GUI thread never waits in mpv: pictures come when due (video-timing-offset)
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skipRendering},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &waitForItsTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(render.get(), params);
}

void VideoWindow::onMpvUpdate(void* self) {
    auto* window = static_cast<VideoWindow*>(self);
    if (!window->framePending.exchange(true))
        QMetaObject::invokeMethod(window, &VideoWindow::frameWanted, Qt::QueuedConnection);
}

// A frame mpv has ready is drawn at once: waiting for the window's next update request would hold it back by
// Qt's pacing of updates, which shows most where one clip follows another and each frame counts.
void VideoWindow::frameWanted() {
    drawOrSkip();
}

void VideoWindow::serviceFrame() {
    drawOrSkip();
}

// A frame that nobody draws holds mpv's video output up, so a hidden window still takes each frame, unseen.
// From the event loop, or during the decoder's blocking waits, when the event loop does not run.
void VideoWindow::drawOrSkip() {
    if (!framePending.exchange(false) || !render)
        return;
    if (!(mpv_render_context_update(render.get()) & MPV_RENDER_UPDATE_FRAME))
        return;
    holding = holding && nextIsRepaint();
    repaintHeld = holding; // a new frame replaces what was held back
    if (isVisible() && isExposed() && !holding)
        present();
    else if (gl->makeCurrent(this))
        renderFrame(true);
}

void VideoWindow::releasePicture() {
    holding = false;
    if (std::exchange(repaintHeld, false))
        requestUpdate();
}

bool VideoWindow::nextIsRepaint() const {
    mpv_render_frame_info info{};
    mpv_render_param query{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
    return mpv_render_context_get_info(render.get(), query) >= 0 &&
           (info.flags & MPV_RENDER_FRAME_INFO_REDRAW);
}

void VideoWindow::keyPressEvent(QKeyEvent* event) {
    if (!keyTarget) {
        QWindow::keyPressEvent(event);
        return;
    }
    // Into the panel's window, as if typed there: its key preview sees it, then its focused control.
    QWindow* panelWindow = keyTarget->window()->windowHandle();
    QObject* receiver = panelWindow ? static_cast<QObject*>(panelWindow) : keyTarget.data();
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(receiver, copy.get());
}

void VideoWindow::mouseDoubleClickEvent(QMouseEvent*) {
    if (windowStates() & Qt::WindowFullScreen)
        showNormal();
    else
        showFullScreen();
}

// Refused, so the window (and the surface mpv's render context draws into) stays; it is only hidden until
// the next clip shows it again.
void VideoWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

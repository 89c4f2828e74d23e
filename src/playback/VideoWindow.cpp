// SPDX-License-Identifier: GPL-3.0-or-later
#include "VideoWindow.h"

#include "Log.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QScreen>
#include <algorithm>
#include <charconv>
#include <memory>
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

// Qt Quick's way: a render thread wherever the platform can make GL current off the GUI thread, unless the
// user asks for the GUI thread (a driver that draws wrongly from threads).
bool RenderThreadWanted() {
    if (qEnvironmentVariableIsSet("QUORVEL_RENDER_THREAD") &&
        qEnvironmentVariableIntValue("QUORVEL_RENDER_THREAD") == 0) {
        qCInfo(lcVideo, "pictures drawn on the GUI thread, as QUORVEL_RENDER_THREAD=0 asks");
        return false;
    }
    if (!QOpenGLContext::supportsThreadedOpenGL()) {
        qCWarning(lcVideo,
                  "pictures drawn on the GUI thread: this platform cannot draw OpenGL on another thread");
        return false;
    }
    return true;
}

} // namespace

// An OpenGL window of our own: mpv draws into the window's back buffer and the buffers are swapped, as mpv's
// own gpu output does.
VideoWindow::VideoWindow(mpv_handle* handle, std::string tvScreenName)
    : mpv(handle), tvScreen(std::move(tvScreenName)) {
    setSurfaceType(QSurface::OpenGLSurface);
    setTitle(QStringLiteral("Quorvel"));
    // The panel keeps the keyboard when a clip starts (what a widget's WA_ShowWithoutActivating sets).
    setProperty("_q_showWithoutActivating", true);
}

// The render thread goes (and frees mpv's render context on its way) while the window's surface is still
// there to make its GL context current on.
VideoWindow::~VideoWindow() {
    thread.reset();
    onGuiThread.reset();
}

void VideoWindow::showFor(VideoOutput device) {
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
    if (std::exchange(rendererTried, true))
        return;
    create();
    const bool threaded = RenderThreadWanted();
    using Pacing = VideoRenderer::Pacing;
    auto renderer =
        VideoRenderer::create(*this, mpv, threaded ? Pacing::OnItsOwnThread : Pacing::OnTheGuiThread);
    if (!renderer)
        return;
    if (threaded) {
        thread = std::make_unique<RenderThread>(std::move(renderer));
        surfaceChanged();
        return;
    }
    onGuiThread = std::move(renderer);
    onGuiThread->setUpdateCallback(&VideoWindow::onMpvUpdate, this);
}

QSize VideoWindow::pixels() const {
    return size() * devicePixelRatio();
}

// The render thread learns of every change of the window; on the GUI thread the current frame is drawn again.
void VideoWindow::surfaceChanged() {
    if (thread)
        thread->setSurface(pixels(), isVisible() && isExposed());
    else if (onGuiThread && isExposed())
        requestUpdate();
}

bool VideoWindow::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        if (onGuiThread && isExposed())
            onGuiThread->draw(pixels(), true);
        return true;
    }
    return QWindow::event(event);
}

void VideoWindow::exposeEvent(QExposeEvent*) {
    surfaceChanged();
}

// mpv lays the picture out for the new size at the next frame; a paused picture would wait for it.
void VideoWindow::resizeEvent(QResizeEvent*) {
    surfaceChanged();
}

void VideoWindow::onMpvUpdate(void* self) {
    auto* window = static_cast<VideoWindow*>(self);
    if (!window->framePending.exchange(true))
        QMetaObject::invokeMethod(window, &VideoWindow::frameWanted, Qt::QueuedConnection);
}

// A frame mpv has ready is drawn at once: waiting for the window's next update request would hold it back by
// Qt's pacing of updates. A frame that nobody draws holds mpv's video output up, so a hidden window still
// takes each frame, unseen.
void VideoWindow::frameWanted() {
    framePending = false;
    if (onGuiThread && onGuiThread->frameWaiting())
        onGuiThread->draw(pixels(), isVisible() && isExposed());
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "VideoRenderer.h"

#include "Log.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWindow>
#include <mpv/render_gl.h>
#include <vector>

namespace {

void* GetProcAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

MpvRenderContext CreateRenderContext(mpv_handle* mpv) {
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
        return nullptr;
    }
    return MpvRenderContext(created);
}

} // namespace

std::unique_ptr<VideoRenderer> VideoRenderer::create(QWindow& window, mpv_handle* mpv, Pacing pacing) {
    auto gl = std::make_unique<QOpenGLContext>();
    gl->setFormat(window.requestedFormat());
    if (!gl->create() || !gl->makeCurrent(&window)) {
        qCWarning(lcVideo, "no video picture: no OpenGL context");
        return nullptr;
    }
    // The GUI thread's render call must not wait for a picture's time, so mpv hands each one only when due.
    if (pacing == Pacing::OnTheGuiThread)
        mpv_set_property_string(mpv, "video-timing-offset", "0");
    std::unique_ptr<VideoRenderer> renderer(new VideoRenderer(window, std::move(gl), pacing));
    renderer->context = CreateRenderContext(mpv);
    renderer->gl->doneCurrent();
    if (!renderer->context)
        return nullptr;
    return renderer;
}

VideoRenderer::VideoRenderer(QWindow& w, std::unique_ptr<QOpenGLContext> context_, Pacing p)
    : window(w), gl(std::move(context_)), pacing(p) {}

// mpv frees its GL objects, so its context must be current. The window outlives the renderer.
VideoRenderer::~VideoRenderer() {
    if (!context)
        return;
    const bool current = gl->makeCurrent(&window);
    mpv_render_context_set_update_callback(context.get(), nullptr, nullptr);
    context.reset();
    if (current)
        gl->doneCurrent();
}

void VideoRenderer::moveTo(QThread* thread) {
    gl->moveToThread(thread);
}

void VideoRenderer::setUpdateCallback(void (*callback)(void*), void* data) {
    mpv_render_context_set_update_callback(context.get(), callback, data);
}

bool VideoRenderer::frameWaiting() {
    return mpv_render_context_update(context.get()) & MPV_RENDER_UPDATE_FRAME;
}

bool VideoRenderer::frameIsRepaint() {
    mpv_render_frame_info info{};
    mpv_render_param query{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
    return mpv_render_context_get_info(context.get(), query) >= 0 &&
           (info.flags & MPV_RENDER_FRAME_INFO_REDRAW);
}

void VideoRenderer::draw(QSize pixels, bool shown) {
    if (!gl->makeCurrent(&window))
        return;
    render(pixels, !shown);
    if (!shown)
        return;
    gl->swapBuffers(&window);
    mpv_render_context_report_swap(context.get());
}

// Into the window's own back buffer. Called with the GL context current.
void VideoRenderer::render(QSize pixels, bool skip) {
    mpv_opengl_fbo fbo{static_cast<int>(gl->defaultFramebufferObject()), pixels.width(), pixels.height(), 0};
    int flip = 1; // the default framebuffer has its origin at the bottom left
    int skipRendering = skip ? 1 : 0;
    int waitForItsTime = pacing == Pacing::OnItsOwnThread ? 1 : 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skipRendering},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &waitForItsTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(context.get(), params);
}

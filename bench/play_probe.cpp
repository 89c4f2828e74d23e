// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, which reports ready once its panel is shown and closes itself (the same close as the
// close box or SIGTERM) once the clip it autoplays has played to its end. With ChomboMs 0 the clip stays at
// its end, and the seek bar sits at its maximum: that is the end. Nothing polls: the probe listens to the
// bar the progress timer moves anyway, so it adds no wakeups of its own to what is measured.
//
// BENCH_PROBE_HIDE=video, =panel or =video,panel hides those windows once the clip plays, to split the cost
// of a drawn play: a hidden video window still takes every frame from mpv but skips drawing it.
#include "ProcessTimer.h"
#include "Program.h"
#include "TForm1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSlider>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kGiveUpMs = 5 * 60 * 1000;

TForm1* FindPanel() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm1*>(widget))
            return form;
    return nullptr;
}

void CloseAtTheEnd() {
    TForm1* form = FindPanel();
    if (!form || !form->transport().IsPlaying()) {
        std::fprintf(stderr, "play probe: the clip is not playing\n");
        std::_Exit(2);
    }
    QSlider* bar = form->controls().SeekBar;
    QObject::connect(bar, &QSlider::valueChanged, form, [form, bar](int value) {
        // Queued: the close shuts the decoder down, which must not happen inside the tick that moved the bar.
        if (value >= bar->maximum())
            QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
    });
    const char* hide = std::getenv("BENCH_PROBE_HIDE");
    // The video window is a plain window, not a widget: go through the windows.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        const bool isPanel = window == form->windowHandle();
        if (hide && window->isVisible() && std::strstr(hide, isPanel ? "panel" : "video"))
            window->hide();
    }
    QTimer::singleShot(kGiveUpMs, [] {
        std::fprintf(stderr, "play probe: the clip never reached its end\n");
        std::_Exit(3);
    });
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, [] {
        SignalReady();
        CloseAtTheEnd();
    });
}

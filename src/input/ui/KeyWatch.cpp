// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyWatch.h"

#include "VirtualKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

// On the application rather than on a widget: a key press enters the panel at its window and from there
// goes to the focused control, and then up through its parents while they ignore it. Watching the window,
// the one place every press passes exactly once, sees each press once and before any control; the window
// is made when the panel is first shown (and again should Qt ever remake it), so it is looked up each time.
KeyWatch::KeyWatch(QWidget& panel_, std::function<void(std::uint16_t)> keyDown_)
    : panel(&panel_), keyDown(std::move(keyDown_)) {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyWatch::~KeyWatch() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool KeyWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !panel || watched != panel->windowHandle())
        return false;
    if (const std::uint16_t code = VirtualKeyCode(*static_cast<QKeyEvent*>(event)))
        keyDown(code);
    return false; // the key goes on to the focused control as usual
}

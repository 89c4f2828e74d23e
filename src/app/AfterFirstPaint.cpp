// SPDX-License-Identifier: GPL-3.0-or-later
#include "AfterFirstPaint.h"

#include <QEvent>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(QWidget& w, std::function<void()> toRun)
    : widget(w), work(std::move(toRun)) {
    widget.installEventFilter(this);
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, this, &AfterFirstPaint::runOnce);
    fallback.start(1000);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    // The paint itself goes on; the work comes once it, and the flush to the screen, are done.
    if (watched == &widget && event->type() == QEvent::Paint) {
        widget.removeEventFilter(this);
        fallback.stop();
        QTimer::singleShot(0, this, &AfterFirstPaint::runOnce);
    }
    return false;
}

void AfterFirstPaint::runOnce() {
    if (done)
        return;
    done = true;
    widget.removeEventFilter(this);
    work();
}

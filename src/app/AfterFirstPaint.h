// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

// Runs work once, in the event loop's turn after the widget's first paint: what the first sight of a
// window does not need waits until the window has been drawn. A window that is never painted (started
// minimised, or on a platform that draws nothing) gets the work after a second all the same.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& widget, std::function<void()> work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runOnce();

    QWidget& widget;
    std::function<void()> work;
    QTimer fallback;
    bool done = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

class QWidget;

// Shows the panel every key-down it gets before the focused control does, as a key preview: each key press
// that reaches the panel's window, typed there or passed on from the video window, is handed over once with
// its virtual-key code, auto-repeats included, and then goes on to the focused control unchanged.
class KeyWatch : public QObject {
    Q_OBJECT
public:
    KeyWatch(QWidget& panel, std::function<void(std::uint16_t)> keyDown);
    ~KeyWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> panel;
    std::function<void(std::uint16_t)> keyDown;
};

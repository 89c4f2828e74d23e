// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeekBarSlider.h"
#include "Pump.h"

#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kWidth = 500, kHeight = 25, kMargin = 10;
constexpr int kMinuteMs = 60 * 1000, kHourMs = 60 * kMinuteMs;

// The seek bar as the panel has it (500 pixels, ticks below) in a shown window, its paints counted, above a
// plain slider set alike, which repaints at every change of value and so always shows its value. Neither
// takes the focus, and both stand clear of the pointer, so that they are drawn in the same state.
class Bars : public QObject {
public:
    explicit Bars(int maximumMs) {
        window.resize(kWidth + 2 * kMargin, 2 * kHeight + 3 * kMargin);
        for (QSlider* slider : {static_cast<QSlider*>(&bar), &plain}) {
            slider->setFocusPolicy(Qt::NoFocus);
            slider->setRange(0, maximumMs);
            slider->setTickInterval(maximumMs / 10);
            slider->setTickPosition(QSlider::TicksBelow);
        }
        bar.setGeometry(kMargin, kMargin, kWidth, kHeight);
        plain.setGeometry(kMargin, 2 * kMargin + kHeight, kWidth, kHeight);
        bar.installEventFilter(this);
        const QRect screen = window.screen()->geometry();
        QCursor::setPos(window.screen(), screen.right(), screen.bottom());
        window.show();
        window.activateWindow();
        // Both painted anew once the window is active, whatever came before: the walks start alike.
        PumpUntil([&] { return window.isActiveWindow() && paints > 0; });
        window.update();
        PumpEvents();
    }

    // Both painted twice after the change: the style may draw the first picture of a new look unlike the
    // next ones (Fusion's tick marks, while it fills its pixmap cache), whichever slider comes first.
    template <class Change> void change(Change change) {
        for (QSlider* slider : {static_cast<QSlider*>(&bar), &plain})
            change(*slider);
        PumpEvents();
        window.update();
        PumpEvents();
    }
    void moveTo(int ms) {
        bar.setValue(ms);
        plain.setValue(ms);
        PumpEvents();
    }
    // What the screen shows of the seek bar, and of the plain slider.
    QImage shownBar() const { return shown(bar.geometry()); }
    QImage shownPlain() const { return shown(plain.geometry()); }

    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QImage shown(const QRect& area) const {
        return window.screen()
            ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
            .toImage();
    }

    QWidget window;
    SeekBarSlider bar{Qt::Horizontal, &window};
    QSlider plain{Qt::Horizontal, &window};
};

struct Walk {
    const char* name;
    int maximumMs;
    std::vector<int> values;
};

// The screen never keeps a handle the value has left: steps of a tick, of less than a pixel, of many
// pixels, back and forth, to the ends.
TEST(SeekBarSlider, ShowsTheHandleAtItsValueAfterEveryMove) {
    const Walk walks[] = {
        {"one minute, tick by tick", kMinuteMs, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}},
        {"one hour, tick by tick then on", kHourMs, {0, 100, 200, 300, 7400, 7500, 7600, 15000, 15100}},
        {"jumps", kHourMs, {1800000, 1800100, 0, kHourMs, kHourMs - 100, 3000, 2900, 1800000}},
    };
    for (const Walk& walk : walks) {
        Bars bars(walk.maximumMs);
        for (const int ms : walk.values) {
            bars.moveTo(ms);
            ASSERT_EQ(bars.shownBar(), bars.shownPlain()) << walk.name << ", at " << ms << " ms";
        }
    }
}

// A move after the bar's look changed is painted in the new look, not from pieces of the old one.
TEST(SeekBarSlider, MovesAfterAChangeOfLookShowTheNewLook) {
    struct Case {
        const char* name;
        std::function<void(QSlider&)> change;
    };
    const Case cases[] = {
        {"narrower", [](QSlider& s) { s.resize(kWidth - 120, kHeight); }},
        {"disabled", [](QSlider& s) { s.setEnabled(false); }},
        {"narrower", [](QSlider& s) { s.resize(kWidth - 120, kHeight); }},
        {"range doubled", [](QSlider& s) { s.setMaximum(2 * kMinuteMs); }},
        {"ticks every second", [](QSlider& s) { s.setTickInterval(1000); }},
        {"a window colour of its own, which it does not fill",
         [](QSlider& s) {
             QPalette palette = s.palette();
             palette.setColor(QPalette::Window, Qt::darkGreen);
             s.setPalette(palette);
         }},
        {"other highlight",
         [](QSlider& s) {
             QPalette palette = s.palette();
             palette.setColor(QPalette::Highlight, Qt::darkRed);
             s.setPalette(palette);
         }},
    };
    for (const Case& c : cases) {
        Bars bars(kMinuteMs);
        for (const int ms : {10000, 10300}) // the second move paints from pieces made for the first
            bars.moveTo(ms);
        bars.change(c.change);
        for (const int ms : {20000, 20300, 40000}) {
            bars.moveTo(ms);
            ASSERT_EQ(bars.shownBar(), bars.shownPlain()) << c.name << ", at " << ms << " ms";
        }
    }
}

// The progress timer's 100 ms steps over ten seconds of an hour-long clip move the handle a pixel or two.
TEST(SeekBarSlider, StepsThatLeaveTheHandleInPlaceDoNotRepaint) {
    Bars bars(kHourMs);
    const int before = bars.paints;
    for (int ms = 100; ms <= 10000; ms += 100)
        bars.moveTo(ms);
    EXPECT_LE(bars.paints - before, 3);
    EXPECT_EQ(bars.shownBar(), bars.shownPlain());
}

} // namespace

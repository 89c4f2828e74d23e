// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeekBarSlider.h"

#include <QPaintEvent>
#include <QStyle>
#include <algorithm>

namespace {

// Everything of the option a style paints a slider from, but its value. A palette is the same one while
// its key is: a palette set anew with the same colours only costs a whole repaint.
bool SameButValue(const QStyleOptionSlider& a, const QStyleOptionSlider& b) {
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction &&
           a.palette.cacheKey() == b.palette.cacheKey() && a.fontMetrics == b.fontMetrics &&
           a.subControls == b.subControls && a.activeSubControls == b.activeSubControls &&
           a.orientation == b.orientation && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.tickPosition == b.tickPosition && a.tickInterval == b.tickInterval &&
           a.upsideDown == b.upsideDown;
}

} // namespace

SeekBarSlider::SeekBarSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void SeekBarSlider::sliderChange(SliderChange change) {
    if (change == SliderValueChange && painted) {
        const QStyleOptionSlider now = option();
        if (SameButValue(now, *painted)) {
            // A repaint still to come covers every stretch asked for since the last one.
            if (const QRect handle = handleRect(now); handle != paintedHandle)
                update(crossed(paintedHandle, handle));
            return;
        }
    }
    QSlider::sliderChange(change);
}

void SeekBarSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    const QStyleOptionSlider now = option();
    // A part painted in another state leaves the rest of the bar as it was: the next move repaints it whole.
    const bool whole = event->region().contains(rect());
    if (whole || (painted && SameButValue(now, *painted)))
        painted = now;
    else
        painted.reset();
    paintedHandle = handleRect(now);
}

QStyleOptionSlider SeekBarSlider::option() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return option;
}

QRect SeekBarSlider::handleRect(const QStyleOptionSlider& option) const {
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

// The columns (rows, standing) from one handle to the other, across the whole bar: all the value changes
// on the screen is the handle and the groove's filling up to it.
QRect SeekBarSlider::crossed(const QRect& from, const QRect& to) const {
    if (orientation() == Qt::Horizontal)
        return {QPoint(std::min(from.left(), to.left()), 0),
                QPoint(std::max(from.right(), to.right()), height() - 1)};
    return {QPoint(0, std::min(from.top(), to.top())),
            QPoint(width() - 1, std::max(from.bottom(), to.bottom()))};
}

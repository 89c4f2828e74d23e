// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeekBarSlider.h"

#include "SeekBarPicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

SeekBarSlider::SeekBarSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

SeekBarSlider::~SeekBarSlider() = default;

void SeekBarSlider::sliderChange(SliderChange change) {
    if (change == SliderValueChange && painted) {
        // Where the handle goes is found from the bar as painted rather than from a fresh option, a good
        // part of a tick's cost. Whatever else has changed since that paint (size, range, state, palette)
        // has asked for a whole repaint of its own, and the paint below notices it too.
        QStyleOptionSlider moved = *painted;
        moved.sliderPosition = sliderPosition();
        moved.sliderValue = value();
        if (const QRect handle = handleRect(moved); handle != paintedHandle)
            showMove(crossed(paintedHandle, handle));
        return;
    }
    QSlider::sliderChange(change);
}

// The progress timer's moves are painted at once: a posted update would cost the event loop a second round
// of waking, polling and dispatching at every tick, more than the paint itself. A drag sets many values
// between two frames, and keeps Qt's coalescing of them.
void SeekBarSlider::showMove(const QRect& stretch) {
    if (isSliderDown())
        update(stretch);
    else
        repaint(stretch);
}

// A whole bar is painted by the style, as QSlider paints itself; a move, from the pieces of the bar's
// picture, made at the first move in each look.
void SeekBarSlider::paintEvent(QPaintEvent* event) {
    const QStyleOptionSlider now = option();
    const QRect handle = handleRect(now);
    // (QRegion::contains only tells whether the region meets the rectangle.)
    const bool whole = QRegion(rect()).subtracted(event->region()).isEmpty();
    if (!whole) {
        const QBrush behind = backgroundBehind();
        if (!picture || !picture->fits(now, behind))
            picture = std::make_unique<SeekBarPicture>(now, *this, behind);
    }
    QPainter painter(this);
    if (!whole && picture->composed())
        picture->paint(painter, handle);
    else
        style()->drawComplexControl(QStyle::CC_Slider, &now, &painter, this);
    // A part painted in another state leaves the rest of the bar as it was: the next move repaints it whole.
    if (whole || (painted && SameLook(now, *painted)))
        painted = now;
    else
        painted.reset();
    paintedHandle = handle;
}

// What Qt paints behind the bar, which fills no background of its own: the background of the nearest
// enclosing widget that fills its own, or of the window.
QBrush SeekBarSlider::backgroundBehind() const {
    const QWidget* under = parentWidget();
    while (under && !under->isWindow() && !under->autoFillBackground())
        under = under->parentWidget();
    return under ? under->palette().brush(under->backgroundRole()) : QBrush();
}

QStyleOptionSlider SeekBarSlider::option() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeekBarPicture.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <array>

namespace {

bool SameColumn(const QImage& a, const QImage& b, int x) {
    for (int y = 0; y < a.height(); ++y)
        if (a.pixel(x, y) != b.pixel(x, y))
            return false;
    return true;
}

} // namespace

// A palette is the same one while its key is: a palette set anew with the same colours only costs a whole
// repaint.
bool SameLook(const QStyleOptionSlider& a, const QStyleOptionSlider& b) {
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction &&
           a.palette.cacheKey() == b.palette.cacheKey() && a.fontMetrics == b.fontMetrics &&
           a.subControls == b.subControls && a.activeSubControls == b.activeSubControls &&
           a.orientation == b.orientation && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.tickPosition == b.tickPosition && a.tickInterval == b.tickInterval &&
           a.upsideDown == b.upsideDown && a.singleStep == b.singleStep && a.pageStep == b.pageStep;
}

SeekBarPicture::SeekBarPicture(const QStyleOptionSlider& look_, const QWidget& widget_,
                               const QBrush& background_)
    : look(look_), widget(widget_), background(background_) {
    if (look.orientation != Qt::Horizontal || look.upsideDown || look.rect.isEmpty() ||
        look.maximum <= look.minimum || widget.devicePixelRatioF() != 1.0 ||
        background.style() != Qt::SolidPattern || !background.isOpaque())
        return;
    // The style may draw the first picture of a look unlike the next ones (Fusion's tick marks, while it
    // fills its pixmap cache): one drawing is thrown away.
    drawn(at(look.minimum), look.subControls);
    const QStyle::SubControls bare = look.subControls & ~QStyle::SC_SliderHandle;
    full = drawn(at(look.maximum), bare);
    empty = drawn(at(look.minimum), bare);
    handleAlone = drawn(at(look.minimum), QStyle::SC_SliderHandle, false);
    handleAloneAt = handleAt(look.minimum);
    reach = reachBesideHandle();
    composable = composesLikeTheStyle();
}

bool SeekBarPicture::fits(const QStyleOptionSlider& option, const QBrush& behind) const {
    return behind == background && SameLook(option, look);
}

void SeekBarPicture::paint(QPainter& painter, const QRect& handle) const {
    const int width = look.rect.width(), height = look.rect.height();
    const int filledTo = std::clamp(handle.left() + reach, 0, width);
    const QRect filled(0, 0, filledTo, height), left(filledTo, 0, width - filledTo, height);
    painter.drawImage(filled, full, filled);
    painter.drawImage(left, empty, left);
    painter.drawImage(handle.topLeft() - handleAloneAt.topLeft(), handleAlone);
}

// The style's drawing of parts of the bar, over the background or alone.
QImage SeekBarPicture::drawn(const QStyleOptionSlider& option, QStyle::SubControls parts,
                             bool onBackground) const {
    QImage image(option.rect.size(),
                 onBackground ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(onBackground ? background.color() : QColor(Qt::transparent));
    QStyleOptionSlider only = option;
    only.subControls = parts;
    QPainter painter(&image);
    widget.style()->drawComplexControl(QStyle::CC_Slider, &only, &painter, &widget);
    return image;
}

QStyleOptionSlider SeekBarPicture::at(int value) const {
    QStyleOptionSlider option = look;
    option.sliderPosition = option.sliderValue = value;
    return option;
}

QRect SeekBarPicture::handleAt(int value) const {
    const QStyleOptionSlider option = at(value);
    return widget.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &widget);
}

// The first column of the bar half full that is not filled, counted from the handle's left edge; 0 for a
// style that fills nothing.
int SeekBarPicture::reachBesideHandle() const {
    const int middle = look.minimum + (look.maximum - look.minimum) / 2;
    const QImage half = drawn(at(middle), look.subControls & ~QStyle::SC_SliderHandle);
    for (int x = 0; x < half.width(); ++x)
        if (!SameColumn(half, full, x))
            return x - handleAt(middle).left();
    return 0;
}

bool SeekBarPicture::composesLikeTheStyle() const {
    const int span = look.maximum - look.minimum;
    const std::array values{look.minimum, look.minimum + span / 7, look.minimum + span / 2, look.maximum};
    return std::all_of(values.begin(), values.end(), [this](int value) {
        QImage composed(look.rect.size(), QImage::Format_RGB32);
        QPainter painter(&composed);
        paint(painter, handleAt(value));
        painter.end();
        return composed == drawn(at(value), look.subControls);
    });
}

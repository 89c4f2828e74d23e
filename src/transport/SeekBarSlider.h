// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSlider>
#include <QStyleOptionSlider>
#include <memory>
#include <optional>

class SeekBarPicture;

// The seek bar's slider. Its value is the position in milliseconds, which the progress timer moves every
// 100 ms; a plain slider repaints itself whole, and the panel behind it, at every change of value. Here a
// change of value repaints only when it moves the handle, and then only the stretch of the bar the handle
// crossed, which is all of the picture that follows the value: on a 500-pixel bar the handle of a one-minute
// clip moves a pixel in about 125 ms, that of an hour-long clip in 7.5 s. When anything else the style
// paints from has changed since the last paint (size, range, state, palette), the whole bar is repainted
// as a plain slider would. A move is painted at once, from a picture of the bar cut into pieces
// (SeekBarPicture) rather than by the style.
class SeekBarSlider final : public QSlider {
public:
    explicit SeekBarSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~SeekBarSlider() override;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showMove(const QRect& stretch);
    QBrush backgroundBehind() const;
    QStyleOptionSlider option() const;
    QRect handleRect(const QStyleOptionSlider& option) const;
    QRect crossed(const QRect& from, const QRect& to) const;

    // What the screen shows: the bar as last painted whole or alike, and where its handle is.
    std::optional<QStyleOptionSlider> painted;
    QRect paintedHandle;
    std::unique_ptr<SeekBarPicture> picture;
};

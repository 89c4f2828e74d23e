// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QImage>
#include <QStyleOptionSlider>

class QPainter;
class QWidget;

// Everything of the option a style paints a slider from, but its value.
bool SameLook(const QStyleOptionSlider& a, const QStyleOptionSlider& b);

// The seek bar's picture for one look (size, state, palette, range: everything but the value), cut into
// the three pieces it is made of, so that a move of the handle is painted with three copies instead of a
// run through the style: the bar filled up to the end, the bar left empty, and the handle alone.
//
// A style draws a horizontal slider column by column: the groove filled to a column that follows the
// handle's left edge, empty after it, and the handle over both. How far the filling reaches beside the
// handle is read from the style's own drawing, and the pieces are used only once their composition has
// been found equal, pixel for pixel, to the style's drawing at both ends and in the middle. A style that
// draws otherwise, a standing or reversed bar, or a screen that scales the picture, is painted by the
// style as before.
class SeekBarPicture {
public:
    // The pieces for look, drawn by widget's style over background, what is painted behind the bar.
    SeekBarPicture(const QStyleOptionSlider& look, const QWidget& widget, const QBrush& background);

    // Whether this picture was made for option's look over this background.
    bool fits(const QStyleOptionSlider& option, const QBrush& behind) const;
    // Whether it paints from its pieces; if not, the style paints every time.
    bool composed() const { return composable; }
    // The bar with its handle at handle.
    void paint(QPainter& painter, const QRect& handle) const;

private:
    QImage drawn(const QStyleOptionSlider& option, QStyle::SubControls parts, bool onBackground = true) const;
    QStyleOptionSlider at(int value) const;
    QRect handleAt(int value) const;
    int reachBesideHandle() const;
    bool composesLikeTheStyle() const;

    QStyleOptionSlider look;
    const QWidget& widget;
    QBrush background;
    QImage full, empty, handleAlone;
    QRect handleAloneAt;
    int reach = 0;
    bool composable = false;
};

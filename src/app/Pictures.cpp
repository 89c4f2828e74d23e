// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Fills r with a triangle whose base is one upright side and whose point is the middle of the
// other. It draws with the painter's current pen and brush, so the caller sets both first.
void triangle(QPainter& p, QRectF r, bool pointsRight) {
    QPolygonF t;
    if (pointsRight)
        t << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
    else
        t << r.topRight() << QPointF(r.left(), r.center().y()) << r.bottomRight();
    p.drawPolygon(t);
}

// A loop with an arrow head: the sign for "again".
void loopArrow(QPainter& p, QRectF r, const QColor& c) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, r.height() / 6.0));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // runs from 45 to 345 degrees, which leaves a gap of 60 degrees on the right for the arrow
    // head.
    p.drawArc(r.adjusted(1, 1, -1, -1), 45 * 16, 300 * 16);
    // The head is a solid shape, so the fill comes back and the stroke goes; the painter is left
    // in this state.
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    const QPointF tip(r.right() - 1, r.top() + r.height() * 0.2);
    triangle(p, QRectF(tip.x() - r.width() * 0.35, r.top(), r.width() * 0.35, r.height() * 0.45), true);
}

// Draws one picture within r, which need not start at the origin: ListRepeat calls this again for
// each half of its own area. Pen and brush may be left changed, which is harmless to the next call
// because each one sets both again.
void drawInto(QPainter& p, Picture picture, QRectF r, const QColor& c) {
    const qreal w = r.width(), h = r.height();
    // A margin of a fifth on each side: in a 50 by 50 area, inner is 30 by 30 and starts at (10,
    // 10).
    const QRectF inner = r.adjusted(w * 0.2, h * 0.2, -w * 0.2, -h * 0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    switch (picture) {
    case Picture::Stop:
        p.drawRect(inner);
        break;
    case Picture::Pause:
        // Each bar takes 35% of the width, leaving 30% between them.
        p.drawRect(QRectF(inner.left(), inner.top(), inner.width() * 0.35, inner.height()));
        p.drawRect(
            QRectF(inner.right() - inner.width() * 0.35, inner.top(), inner.width() * 0.35, inner.height()));
        break;
    case Picture::Play:
        triangle(p, inner, true);
        break;
    case Picture::Rewind:
        triangle(p, QRectF(inner.left(), inner.top(), inner.width() / 2, inner.height()), false);
        triangle(p, QRectF(inner.center().x(), inner.top(), inner.width() / 2, inner.height()), false);
        break;
    case Picture::FastForward:
        triangle(p, QRectF(inner.left(), inner.top(), inner.width() / 2, inner.height()), true);
        triangle(p, QRectF(inner.center().x(), inner.top(), inner.width() / 2, inner.height()), true);
        break;
    case Picture::Repeat:
        loopArrow(p, inner, c);
        break;
    case Picture::ListPlay:
        // The bars start at 0, 0.38 and 0.77 of the height and are a sixth of it tall, so the last
        // ends at about 0.94, still inside inner.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(inner.left() + inner.width() * 0.4, inner.top() + i * inner.height() / 2.6,
                              inner.width() * 0.6, inner.height() / 6));
        triangle(p, QRectF(inner.left(), inner.top(), inner.width() * 0.3, inner.height() * 0.5), true);
        break;
    case Picture::ListRepeat: {
        // Splits r and not inner, since each nested call takes its own margin.
        const QRectF half(r.left(), r.top(), r.width() / 2, r.height());
        drawInto(p, Picture::ListPlay, half, c);
        drawInto(p, Picture::Repeat, half.translated(half.width(), 0), c);
        break;
    }
    case Picture::Random: {
        // Two paths that cross, each ending in an arrow head: the shuffle sign.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, h / 10.0));
        // The lines stop a quarter short of the right edge and the heads are 35% wide, so they
        // overlap: with inner 20 wide, the lines end at 15 and the heads cover 13 to 20.
        const QRectF lines = inner.adjusted(0, 0, -inner.width() * 0.25, 0);
        QPainterPath a(lines.topLeft());
        // Both control points are the centre, which lies on the line between the two corners, so
        // each path is a straight diagonal and they cross there.
        a.cubicTo(lines.center(), lines.center(), lines.bottomRight());
        QPainterPath b(lines.bottomLeft());
        b.cubicTo(lines.center(), lines.center(), lines.topRight());
        p.drawPath(a);
        p.drawPath(b);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const qreal head = inner.width() * 0.35;
        // Half a head above the line's end, so that the point is level with it.
        triangle(p, QRectF(inner.right() - head, lines.top() - head / 2, head, head), true);
        triangle(p, QRectF(inner.right() - head, lines.bottom() - head / 2, head, head), true);
        break;
    }
    case Picture::Option:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, h / 8.0));
        p.drawEllipse(inner.adjusted(w * 0.1, h * 0.1, -w * 0.1, -h * 0.1));
        // Eight teeth, 45 degrees apart, around the ring. In a 50 by 50 area the ring's radius is
        // 10 and each tooth runs from 10.5 to 16.5. Save and restore undo the shift and the turn,
        // so the angles do not add up.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(r.center());
            p.rotate(45.0 * i);
            p.drawLine(QPointF(0, -inner.height() * 0.35), QPointF(0, -inner.height() * 0.55));
            p.restore();
        }
        break;
    case Picture::Mute: {
        QPolygonF speaker;
        // A box on the left, from 30% to 70% of the height, widening to the full height at 60% of
        // the width. The cross takes the last 30%, clear of it.
        speaker << QPointF(inner.left(), inner.top() + inner.height() * 0.3)
                << QPointF(inner.left() + inner.width() * 0.3, inner.top() + inner.height() * 0.3)
                << QPointF(inner.left() + inner.width() * 0.6, inner.top())
                << QPointF(inner.left() + inner.width() * 0.6, inner.bottom())
                << QPointF(inner.left() + inner.width() * 0.3, inner.top() + inner.height() * 0.7)
                << QPointF(inner.left(), inner.top() + inner.height() * 0.7);
        p.drawPolygon(speaker);
        p.setPen(QPen(c, h / 10.0));
        p.drawLine(QPointF(inner.right() - inner.width() * 0.3, inner.top() + inner.height() * 0.3),
                   QPointF(inner.right(), inner.bottom() - inner.height() * 0.3));
        p.drawLine(QPointF(inner.right(), inner.top() + inner.height() * 0.3),
                   QPointF(inner.right() - inner.width() * 0.3, inner.bottom() - inner.height() * 0.3));
        break;
    }
    case Picture::VolumeFrame:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 1));
        // A stroke is centred on its path, so the half-unit inset puts the one-unit outline on
        // whole pixels instead of smearing it over two and cutting it off at the edge.
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case Picture::VolumeBar: {
        // Rising steps: the left part stays when the image is narrowed for a lower volume.
        const int steps = 10;
        for (int i = 0; i < steps; ++i) {
            const qreal x = r.left() + i * w / steps;
            const qreal bh = h * (i + 1) / steps;
            // One unit is left free between steps, so the area must be wider than 10 units. At 100
            // by 20 the first step is 9 wide and 2 tall, the last starts at 90 and is 20 tall.
            p.drawRect(QRectF(x, r.bottom() - bh, w / steps - 1, bh));
        }
        break;
    }
    }
}

} // namespace

QPixmap DrawPicture(Picture picture, QSize size, QColor foreground) {
    QPixmap pm(size);
    // A new pixmap's contents are undefined until filled, and the parts not drawn on must let the
    // background through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawInto(p, picture, QRectF(QPointF(0, 0), QSizeF(size)), foreground);
    return pm;
}

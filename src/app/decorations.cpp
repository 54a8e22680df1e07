// The program's own pictures, painted with QPainter so that no image file has to ship.
#include "decorations.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace decorations
{

static void paintSheet(QPainter& p, const QRectF& r, qreal angle)
{
    p.save();
    p.translate(r.center());
    p.rotate(angle);
    const QRectF sheet(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    p.setPen(QPen(QColor(90, 100, 120), 1.2));
    p.setBrush(QColor(252, 251, 245));
    p.drawRect(sheet);
    p.setPen(QPen(QColor(150, 160, 175), 1));
    for (qreal y = sheet.top() + sheet.height() * 0.18; y < sheet.bottom() - sheet.height() * 0.3;
         y += sheet.height() * 0.08)
        p.drawLine(QPointF(sheet.left() + sheet.width() * 0.12, y),
                   QPointF(sheet.right() - sheet.width() * 0.12, y));
    p.restore();
}

QPixmap documentsPicture(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor(214, 226, 238));
    background.setColorAt(1, QColor(168, 188, 210));
    p.fillRect(pixmap.rect(), background);
    const qreal w = size.width() * 0.62;
    const qreal h = size.height() * 0.62;
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    paintSheet(p, QRectF(c.x() - w / 2 - 10, c.y() - h / 2 + 8, w, h), -8);
    paintSheet(p, QRectF(c.x() - w / 2 + 6, c.y() - h / 2 - 4, w, h), 5);
    paintSheet(p, QRectF(c.x() - w / 2, c.y() - h / 2, w, h), 0);
    // The seal.
    const qreal r = std::min(size.width(), size.height()) * 0.13;
    const QPointF seal(c.x() + w * 0.22, c.y() + h * 0.3);
    p.setPen(QPen(QColor(150, 30, 40), 2));
    p.setBrush(QColor(200, 50, 60, 200));
    p.drawEllipse(seal, r, r);
    p.setPen(QPen(QColor(255, 235, 235), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(seal, r * 0.7, r * 0.7);
    return pixmap;
}

QPixmap hourglassPicture(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath glass;
    glass.moveTo(w * 0.25, h * 0.1);
    glass.lineTo(w * 0.75, h * 0.1);
    glass.lineTo(w * 0.52, h * 0.5);
    glass.lineTo(w * 0.75, h * 0.9);
    glass.lineTo(w * 0.25, h * 0.9);
    glass.lineTo(w * 0.48, h * 0.5);
    glass.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 80), 2));
    p.setBrush(QColor(230, 240, 250));
    p.drawPath(glass);
    p.setBrush(QColor(210, 170, 80));
    p.setPen(Qt::NoPen);
    QPolygonF sand;
    sand << QPointF(w * 0.33, h * 0.88) << QPointF(w * 0.67, h * 0.88) << QPointF(w * 0.5, h * 0.62);
    p.drawPolygon(sand);
    return pixmap;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int side : {16, 32, 48, 64, 128})
        icon.addPixmap(documentsPicture(QSize(side, side)));
    return icon;
}

} // namespace decorations

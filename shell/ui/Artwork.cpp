#include "shell/ui/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

namespace tarvik::shell {
namespace {

void DrawGlobe(QPainter& p, QPointF centre, qreal r, bool detailed)
{
    QRadialGradient sea(centre - QPointF(r * 0.35, r * 0.35), r * 1.3);
    sea.setColorAt(0, QColor(90, 160, 230));
    sea.setColorAt(1, QColor(10, 50, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(centre, r, r);
    // Meridians and parallels.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(170, 210, 255, detailed ? 120 : 170), detailed ? 1.0 : 0.8));
    for (int i = 1; i < 4; ++i) {
        const qreal w = r * std::cos(i * M_PI / 8);
        p.drawEllipse(centre, r - w + 0.5, r);
        p.drawEllipse(centre, r, r - w + 0.5);
    }
    p.drawLine(QPointF(centre.x() - r, centre.y()), QPointF(centre.x() + r, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - r), QPointF(centre.x(), centre.y() + r));
    // Two rough land masses.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 70, 220));
    QPainterPath land;
    land.moveTo(centre + QPointF(-0.55 * r, -0.55 * r));
    land.cubicTo(centre + QPointF(-0.1 * r, -0.8 * r), centre + QPointF(0.2 * r, -0.4 * r),
                 centre + QPointF(-0.05 * r, -0.15 * r));
    land.cubicTo(centre + QPointF(-0.2 * r, 0.25 * r), centre + QPointF(-0.5 * r, 0.1 * r),
                 centre + QPointF(-0.55 * r, -0.55 * r));
    land.moveTo(centre + QPointF(0.25 * r, 0.05 * r));
    land.cubicTo(centre + QPointF(0.6 * r, -0.05 * r), centre + QPointF(0.7 * r, 0.35 * r),
                 centre + QPointF(0.35 * r, 0.7 * r));
    land.cubicTo(centre + QPointF(0.2 * r, 0.45 * r), centre + QPointF(0.1 * r, 0.25 * r),
                 centre + QPointF(0.25 * r, 0.05 * r));
    p.setClipRegion(QRegion(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r).toRect(),
                            QRegion::Ellipse));
    p.drawPath(land);
    p.setClipping(false);
}

void DrawSatellite(QPainter& p, QPointF at, qreal size)
{
    p.save();
    p.translate(at);
    p.rotate(-25);
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    p.setBrush(QColor(60, 90, 200));
    p.drawRect(QRectF(-size * 2.2, -size * 0.35, size * 1.5, size * 0.7));
    p.drawRect(QRectF(size * 0.7, -size * 0.35, size * 1.5, size * 0.7));
    p.setBrush(QColor(230, 200, 90));
    p.drawRect(QRectF(-size * 0.7, -size * 0.5, size * 1.4, size));
    p.drawLine(QPointF(0, -size * 0.5), QPointF(0, -size * 1.1));
    p.restore();
}

} // namespace

QPixmap SplashPicture()
{
    QPixmap pixmap(320, 240);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(4, 8, 30));
    sky.setColorAt(1, QColor(16, 30, 70));
    p.fillRect(pixmap.rect(), sky);
    QRandomGenerator stars(1993);
    for (int i = 0; i < 90; ++i) {
        const int shade = 140 + int(stars.bounded(116));
        p.setPen(QColor(shade, shade, shade));
        p.drawPoint(int(stars.bounded(320)), int(stars.bounded(240)));
    }
    const QPointF centre(200, 140);
    DrawGlobe(p, centre, 78, true);
    // An inclined orbit in front of the globe.
    p.save();
    p.translate(centre);
    p.rotate(-20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 220, 120, 200), 1.4, Qt::DashLine));
    p.drawEllipse(QPointF(0, 0), 120, 38);
    p.restore();
    const qreal a = -2.3;
    const QPointF sat(centre.x() + 120 * std::cos(a) * std::cos(-20 * M_PI / 180)
                          - 38 * std::sin(a) * std::sin(-20 * M_PI / 180),
                      centre.y() + 120 * std::cos(a) * std::sin(-20 * M_PI / 180)
                          + 38 * std::sin(a) * std::cos(-20 * M_PI / 180));
    DrawSatellite(p, sat, 7);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(240, 240, 255));
    p.drawText(QPointF(14, 52), QStringLiteral("TARVIK"));
    QFont sub(QStringLiteral("Liberation Sans"));
    sub.setPixelSize(13);
    p.setFont(sub);
    p.setPen(QColor(190, 200, 230));
    p.drawText(QPointF(16, 72), QStringLiteral("satellite tracking station"));
    return pixmap;
}

QIcon WorldIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        DrawGlobe(p, QPointF(size / 2.0, size / 2.0), size / 2.0 - 1, false);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon NotesIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal m = size / 8.0;
        p.setPen(QPen(QColor(80, 80, 80), 1));
        p.setBrush(QColor(255, 255, 225));
        p.drawRect(QRectF(m, m * 0.5, size - 2 * m, size - m));
        p.setPen(QPen(QColor(90, 120, 200), 1));
        for (qreal y = m * 2; y < size - m; y += m)
            p.drawLine(QPointF(m * 1.6, y), QPointF(size - m * 1.6, y));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tarvik::shell

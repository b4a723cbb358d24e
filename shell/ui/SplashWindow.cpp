#include "shell/ui/SplashWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "shell/base/SunkenPanel.h"
#include "shell/ui/Artwork.h"

namespace tarvik::shell {

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_picture(SplashPicture())
{
    setObjectName(QStringLiteral("SplashWindow"));
    setFixedSize(kWidth, kHeight);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.width() / 2 - 160, screen.height() / 2 - 120);
    setAttribute(Qt::WA_OpaquePaintEvent);
    qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow()
{
    qApp->removeEventFilter(this);
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The show event reaches a window before the window system maps it, so
    // the splash is gone before the dialog is on the screen.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && type != Qt::ToolTip && type != Qt::Popup && isVisible())
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawPixmap(0, 0, m_picture);
    DrawSunkenPanel(p, QRect(QPoint(0, 240), QPoint(319, 309)));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 248, kWidth, 40), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("   Tarvik v3.0 for Windows"));
}

} // namespace tarvik::shell

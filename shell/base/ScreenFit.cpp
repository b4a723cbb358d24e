/*
 * Converts pixel sizes meant for 96 dpi to the screen's resolution and places top-level windows by
 * their outer rectangle. PlaceWindowFrame and KeepWindowInside act at once with the margins known
 * so far, then leave a FrameWatch on a visible window, which polls until the margins change and
 * places it again. KeptInside does the clamping for both. A window has at most one running watch,
 * so the latest request wins.
 */
#include "shell/base/ScreenFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tarvik::shell {

namespace {

const QScreen* ScreenOf(const QWidget* widget)
{
    if (widget) {
        if (const QScreen* screen = widget->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

/// Watches a shown window until the window manager has told its frame, then
/// runs `apply` once. Gives up after a few seconds (no window manager, or one
/// that draws no frame) and when the window is hidden.
class FrameWatch : public QObject {
public:
    // The window is the parent, so the watch is destroyed with it. The margins at this moment are
    // the baseline, and only a later change away from them counts as the frame having arrived.
    FrameWatch(QWidget& window, std::function<void(QWidget&)> apply)
        : QObject(&window), m_window(&window), m_apply(std::move(apply)), m_before(FrameMargins(window))
    {
        m_timer.setInterval(40);
        connect(&m_timer, &QTimer::timeout, this, &FrameWatch::Check);
        m_timer.start();
    }

    /// Gives up at once (a newer wish for the same window came).
    void Stop()
    {
        m_timer.stop();
        // Deletion waits for the event loop, because Watch calls this while it iterates over the
        // window's list of children. The timer is stopped first so that no further check runs in
        // between.
        deleteLater();
    }

private:
    void Check()
    {
        QWidget* window = m_window.data();
        // 75 checks at 40 ms make the three seconds; the 76th tick ends the watch.
        if (window == nullptr || !window->isVisible() || ++m_checks > kMaxChecks) {
            deleteLater();
            m_timer.stop();
            return;
        }
        const QMargins now = FrameMargins(*window);
        // If the frame was already known when the watch began, the margins stay equal and the
        // watch runs out without applying anything.
        if (now == m_before || now.isNull())
            return;
        m_timer.stop();
        m_apply(*window);
        deleteLater();
    }

    static constexpr int kMaxChecks = 75; // three seconds
    QPointer<QWidget> m_window;
    std::function<void(QWidget&)> m_apply;
    QMargins m_before;
    QTimer m_timer;
    int m_checks = 0;
};

void Watch(QWidget& window, std::function<void(QWidget&)> apply)
{
    // One watch per window: a newer wish replaces an older one.
    for (QObject* child : window.children()) {
        // FrameWatch has no Q_OBJECT macro, so qobject_cast cannot be used to recognise it.
        if (auto* old = dynamic_cast<FrameWatch*>(child))
            old->Stop();
    }
    new FrameWatch(window, std::move(apply));
}

void ApplyOuter(QWidget& window, const QRect& outer)
{
    // An outer size of 800 x 600 with margins of 4 left, right and bottom and 30 on top gives an
    // inner size of 792 x 566. The window's minimum size takes precedence, so the result can be
    // larger than outer. resize() takes the size without the frame, whereas move() takes the
    // position with it.
    const QMargins m = FrameMargins(window);
    const QSize inner(std::max(1, outer.width() - m.left() - m.right()),
                      std::max(1, outer.height() - m.top() - m.bottom()));
    const QSize least = window.minimumSize();
    window.resize(inner.expandedTo(least));
    window.move(outer.topLeft()); // the frame's top left corner
}

} // namespace

double ScaleForDpi(double logicalDpi)
{
    // Written as a negation so that NaN also ends up at 1. Otherwise 120 dpi gives 1.25, and 72
    // dpi is raised to 1.
    if (!(logicalDpi > 0))
        return 1.0;
    return std::max(1.0, logicalDpi / 96.0);
}

double ScreenScale(const QWidget* widget)
{
    const QScreen* screen = ScreenOf(widget);
    return screen ? ScaleForDpi(screen->logicalDotsPerInch()) : 1.0;
}

int Scaled(int pixels, double scale)
{
    // Halves round away from zero: 10 pixels at 1.25 are 12.5 and become 13.
    return int(std::lround(pixels * scale));
}

int Scaled(int pixels, const QWidget* widget)
{
    return Scaled(pixels, ScreenScale(widget));
}

int WholeTitleWidth(const QWidget& window)
{
    QFont font = QApplication::font();
    font.setBold(true);
    // Window managers draw titles a little larger than the dialog text.
    const int text = QFontMetrics(font).horizontalAdvance(window.windowTitle());
    // A caption 200 pixels wide at scale 1 needs 200 + 50 + 120 = 370.
    return text + text / 4 + Scaled(120, &window);
}

void KeepTitleWhole(QWidget& dialog)
{
    if (dialog.windowTitle().isEmpty())
        return;
    const int wanted = std::min(WholeTitleWidth(dialog), AvailableArea(&dialog).width());
    if (dialog.minimumWidth() >= wanted)
        return;
    // A dialog of fixed width has a maximum below the wanted width, so the maximum is raised
    // before the minimum to keep the two limits consistent.
    if (dialog.maximumWidth() < wanted)
        dialog.setMaximumWidth(wanted);
    dialog.setMinimumWidth(wanted);
    if (dialog.width() < wanted)
        dialog.resize(wanted, dialog.height());
}

QRect AvailableArea(const QWidget* widget)
{
    const QScreen* screen = ScreenOf(widget);
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

QMargins FrameMargins(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle())
        return handle->frameMargins();
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QRect KeptInside(const QRect& outer, const QRect& room)
{
    const int w = std::min(outer.width(), room.width());
    const int h = std::min(outer.height(), room.height());
    // QRect::right() is left + width - 1, hence the + 1. In a room of 1920 pixels starting at 0, a
    // window 800 wide may start at 1120 at most, so x = 1500 becomes 1120.
    const int x = std::clamp(outer.x(), room.left(), std::max(room.left(), room.right() + 1 - w));
    const int y = std::clamp(outer.y(), room.top(), std::max(room.top(), room.bottom() + 1 - h));
    return {x, y, w, h};
}

void PlaceWindowFrame(QWidget& window, const QRect& outer)
{
    const QRect wanted = KeptInside(outer, AvailableArea(&window));
    ApplyOuter(window, wanted);
    PlaceWhenFramed(window, wanted);
}

void PlaceWhenFramed(QWidget& window, const QRect& outer)
{
    if (!window.isVisible())
        return;
    const QRect wanted = KeptInside(outer, AvailableArea(&window));
    // The rectangle is captured by value because the callback runs after this function has
    // returned. By then the window may be maximised or minimised, and it is left alone in that
    // case.
    Watch(window, [wanted](QWidget& w) {
        if (!w.isMaximized() && !w.isFullScreen() && !w.isMinimized())
            ApplyOuter(w, wanted);
    });
}

void KeepWindowInside(QWidget& window, const QRect& room)
{
    // Works from the window's current geometry on each run, not from a stored rectangle, so a move
    // made before the frame arrived is kept as far as the room allows.
    auto keep = [room](QWidget& w) {
        if (w.isMaximized() || w.isFullScreen() || w.isMinimized())
            return;
        const QRect outer = w.frameGeometry();
        const QRect kept = KeptInside(outer, room);
        if (kept != outer)
            ApplyOuter(w, kept);
    };
    keep(window);
    if (window.isVisible())
        Watch(window, keep);
}

} // namespace tarvik::shell

#include "shell/ui/Toolbar.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimerEvent>

#include "shell/base/ScreenFit.h"
#include <array>
#include <cmath>
#include <map>

namespace tarvik::shell {

namespace {

constexpr int kSeparatorWidth = 8;
constexpr QColor kFace(192, 192, 192);
constexpr QColor kShadow(128, 128, 128);
constexpr QColor kHelpBackground(255, 255, 192);

constexpr ToolbarEntry Sep{0, kSeparatorWidth, 0};

// The big set; the small set is the same with bitmaps 100 higher.
constexpr std::array<ToolbarEntry, 30> kBigSet{{
    {200, 24332, 80}, {201, 24333, 81}, Sep,
    {202, 251, 82}, Sep,
    {203, 24320, 83}, {204, 24321, 84}, {205, 24322, 85}, Sep,
    {206, 102, 86}, {207, 101, 87}, Sep,
    {208, 201, 88}, Sep,
    {210, 225, 90}, {211, 239, 91}, {221, 286, 101}, Sep,
    {212, 218, 92}, {213, 219, 93}, {214, 220, 94}, {215, 221, 95}, {216, 222, 96}, Sep,
    {219, 262, 99}, {220, 263, 100}, Sep,
    {217, 217, 97}, Sep,
    {218, 247, 98},
}};

constexpr std::array<ToolbarEntry, 30> SmallSet()
{
    std::array<ToolbarEntry, 30> out = kBigSet;
    for (auto& e : out)
        if (e.bitmap != 0)
            e.bitmap += 100;
    return out;
}
constexpr std::array<ToolbarEntry, 30> kSmallSet = SmallSet();

// The image files of bitmaps 200..221 (the small set draws the same ones smaller).
constexpr std::array<const char*, 22> kImageNames{
    "200-open",        "201-save",     "202-print",      "203-cut",          "204-copy",
    "205-paste",       "206-viewlog",  "207-addlog",     "208-findcall",     "209-findname",
    "210-selectsat",   "211-quicksat", "212-mercator",   "213-equidistant",  "214-sinusoidal",
    "215-hammer",      "216-orthographic", "217-locator", "218-help",        "219-zoomin",
    "220-zoomout",     "221-passlist",
};

// A grayed button: the image in light shades of gray, so it reads as unavailable.
QPixmap Grayed(const QPixmap& image)
{
    QImage gray = image.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < gray.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(gray.scanLine(y));
        for (int x = 0; x < gray.width(); ++x) {
            const int v = 112 + qGray(line[x]) * 3 / 8;
            line[x] = qRgba(v, v, v, qAlpha(line[x]));
        }
    }
    QPixmap out = QPixmap::fromImage(gray);
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

} // namespace

std::span<const ToolbarEntry> ToolbarData(bool big)
{
    return big ? std::span<const ToolbarEntry>(kBigSet) : std::span<const ToolbarEntry>(kSmallSet);
}

QString ToolbarHelpText(int stringId)
{
    static const std::map<int, const char*> texts{
        {80, "Open File"},
        {81, "Save File"},
        {82, "Print"},
        {83, "Cut"},
        {84, "Copy"},
        {85, "Paste"},
        {86, "View Logbook"},
        {87, "Add logbook entry"},
        {88, "Find call"},
        {90, "Selection of active satellite (acquired satellites marked)"},
        {91, "Active satellite selection (rapid)"},
        {92, "Mercator projection"},
        {93, "Equidistant projection"},
        {94, "Sinusoidal projection"},
        {95, "Hammer projection"},
        {96, "Orthographic projection"},
        {97, "Locator converter"},
        {98, "Help!"},
        {99, "Zoom in"},
        {100, "Zoom out"},
        {101, "Upcoming passes"},
    };
    const auto it = texts.find(stringId);
    return it == texts.end() ? QString() : QString::fromLatin1(it->second);
}

QPixmap ToolbarBitmap(int bitmap, double devicePixelRatio, double screenScale)
{
    const bool big = bitmap >= 200 && bitmap <= 221;
    const bool small = bitmap >= 300 && bitmap <= 321;
    if (!big && !small)
        return {};
    const int index = (bitmap % 100);
    const double grow = screenScale > 1 ? screenScale : 1.0;
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize base = big ? QSize(32, 30) : QSize(24, 22);
    const QSize size(int(std::lround(base.width() * grow)), int(std::lround(base.height() * grow)));
    QSvgRenderer renderer(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(kImageNames[std::size_t(index)])));
    // Drawn from the vector image at the screen's own pixels: sharp at any
    // device pixel ratio, not a small bitmap scaled up.
    QPixmap pixmap(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QStringList BreakHelpText(const QString& text, const QFont& font, int maxWidth)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

// ---- help box ----

ButtonHelp::ButtonHelp(const QFont& font)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_font(font)
{
    setObjectName(QStringLiteral("ButtonHelp"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kHelpBackground);
    setPalette(palette);
}

void ButtonHelp::ShowAt(const QString& text, QPoint pointer, int cursorHeight)
{
    m_lines = BreakHelpText(text.left(80), m_font);
    const QFontMetrics metrics(m_font);
    int widest = 0;
    for (const QString& line : m_lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QSize size(widest + 8, metrics.height() * int(m_lines.size()) + 4);
    QPoint at(pointer.x(), pointer.y() + cursorHeight);
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (at.x() + size.width() > screen->geometry().right())
        at.rx() -= size.width();
    setFixedSize(size);
    move(at);
    show();
    update();
}

void ButtonHelp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(m_font);
    int y = 2;
    for (const QString& line : m_lines) {
        painter.drawText(QRect(0, y, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.height();
    }
}

// ---- the toolbar ----

FrameToolbar::FrameToolbar(bool big, const QFont& helpFont, std::function<void(int)> send,
                           std::function<bool(int)> enabled, std::function<bool()> frameActive, QWidget* parent)
    : QWidget(parent), m_big(big), m_helpFont(helpFont), m_send(std::move(send)), m_enabled(std::move(enabled)),
      m_frameActive(std::move(frameActive))
{
    setObjectName(QStringLiteral("OWLToolbar"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kFace);
    setPalette(palette);
    m_imageRatio = devicePixelRatioF();
    int x = 2;
    int tallest = 0;
    for (const ToolbarEntry& entry : ToolbarData(big)) {
        if (entry.bitmap == 0) {
            x += entry.command;
            continue;
        }
        Button b;
        b.bitmap = entry.bitmap;
        b.command = entry.command;
        b.help = ToolbarHelpText(entry.helpString);
        b.image = ToolbarBitmap(entry.bitmap, m_imageRatio, ScreenScale(parent));
        b.grayed = Grayed(b.image);
        b.rect = QRect(QPoint(x, 2), b.image.deviceIndependentSize().toSize() + QSize(4, 4));
        x += b.rect.width();
        tallest = std::max(tallest, b.rect.height());
        m_buttons.push_back(std::move(b));
    }
    m_width = x + 8;
    m_height = tallest + 8;
    setFixedHeight(m_height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    RefreshEnabled();
}

FrameToolbar::~FrameToolbar()
{
    delete m_help;
}

QSize FrameToolbar::sizeHint() const
{
    return {m_width, m_height};
}

const FrameToolbar::Button* FrameToolbar::ButtonOf(int command) const
{
    for (const Button& b : m_buttons)
        if (b.command == command)
            return &b;
    return nullptr;
}

void FrameToolbar::RefreshEnabled()
{
    bool changed = false;
    for (Button& b : m_buttons) {
        const bool now = !m_enabled || m_enabled(b.command);
        changed = changed || now != b.enabled;
        b.enabled = now;
    }
    if (changed)
        update();
}

int FrameToolbar::ButtonAt(QPoint at) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].rect.contains(at))
            return int(i);
    return -1;
}

void FrameToolbar::paintEvent(QPaintEvent*)
{
    // On a screen of another pixel ratio the images are drawn again for it.
    if (devicePixelRatioF() != m_imageRatio) {
        m_imageRatio = devicePixelRatioF();
        for (Button& b : m_buttons) {
            b.image = ToolbarBitmap(b.bitmap, m_imageRatio, ScreenScale(this));
            b.grayed = Grayed(b.image);
        }
    }
    QPainter p(this);
    p.setPen(Qt::white);
    p.drawLine(0, 0, width() - 1, 0);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        const bool down = int(i) == m_pressed && m_pressedIn;
        const QRect r = b.rect;
        p.setPen(Qt::black);
        p.setBrush(kFace);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QRect in = r.adjusted(1, 1, -2, -2);
        if (down) {
            p.setPen(kShadow);
            p.drawLine(in.topLeft(), in.topRight());
            p.drawLine(in.topLeft(), in.bottomLeft());
        } else {
            p.setPen(Qt::white);
            p.drawLine(in.topLeft(), in.topRight());
            p.drawLine(in.topLeft(), in.bottomLeft());
            p.setPen(kShadow);
            p.drawLine(in.bottomLeft(), in.bottomRight());
            p.drawLine(in.topRight(), in.bottomRight());
        }
        const QPoint at = r.topLeft() + (down ? QPoint(3, 3) : QPoint(2, 2));
        if (b.enabled) {
            p.drawPixmap(at, b.image);
        } else {
            p.drawPixmap(at, b.grayed);
        }
    }
}

void FrameToolbar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    HideHelp();
    m_pressed = ButtonAt(event->position().toPoint());
    m_pressedIn = m_pressed >= 0;
    if (m_pressed >= 0)
        update(m_buttons[std::size_t(m_pressed)].rect);
}

void FrameToolbar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int under = ButtonAt(at);
    if (m_pressed >= 0) {
        const bool in = under == m_pressed;
        if (in != m_pressedIn) {
            m_pressedIn = in;
            update(m_buttons[std::size_t(m_pressed)].rect);
        }
    }
    if (under != m_hover)
        HideHelp();
    m_hover = under;
    if (under >= 0 && (!m_frameActive || m_frameActive())) {
        if (m_helpTimer != 0)
            killTimer(m_helpTimer);
        m_helpTimer = startTimer(kHelpDelayMs);
        m_recorded = at;
    } else if (under < 0) {
        HideHelp();
    }
}

void FrameToolbar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    HideHelp();
    if (m_helpTimer != 0) {
        killTimer(m_helpTimer);
        m_helpTimer = 0;
    }
    const int pressed = std::exchange(m_pressed, -1);
    if (pressed < 0)
        return;
    update(m_buttons[std::size_t(pressed)].rect);
    if (ButtonAt(event->position().toPoint()) != pressed)
        return;
    const Button& b = m_buttons[std::size_t(pressed)];
    if (b.enabled && m_send)
        m_send(b.command);
}

void FrameToolbar::leaveEvent(QEvent*)
{
    HideHelp();
    m_hover = -1;
    if (m_helpTimer != 0) {
        killTimer(m_helpTimer);
        m_helpTimer = 0;
    }
}

void FrameToolbar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_helpTimer) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_helpTimer);
    m_helpTimer = 0;
    // Every move starts the timer again: when it fires, the pointer has rested.
    const QPoint now = m_recorded;
    if (m_pressed >= 0)
        return;
    const int under = ButtonAt(now);
    if (under < 0)
        return;
    ButtonHelp* box = m_help.data();
    if (!box) {
        box = new ButtonHelp(m_helpFont);
        m_help = box;
    }
    if (!box->isVisible())
        box->ShowAt(m_buttons[std::size_t(under)].help, mapToGlobal(now), 20);
}

void FrameToolbar::HideHelp()
{
    if (m_help)
        m_help->hide();
}

} // namespace tarvik::shell

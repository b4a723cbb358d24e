/*
 * Paints the installer's full-window backdrop from the script's colours, texts and font records,
 * and draws the installer's icon. PaintInstallBackground fills the gradient first and then draws
 * the two banners over it, with BannerQFont and RgbColour translating the script's Windows-style
 * values for Qt. The widget merely calls it with its current size, so each repaint recomputes the
 * picture.
 */
#include "installer/ui/Background.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "installer/ui/InstallDialogs.h"
#include "platform/DosPaths.h"

namespace tarvik::installer {

namespace {

int Channel(std::uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

void DrawBanner(QPainter& painter, const QRect& box, const std::string& text, const BannerFont& font)
{
    if (text.empty())
        return;
    painter.setFont(BannerQFont(font));
    const QString shown = ScriptText(text);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // The shadow is the same text moved right and down, by 1 pixel when white and 3 otherwise. It
    // is drawn first, so that the text proper covers it.
    if (font.shadowColour != kShadowNone) {
        const int offset = font.shadowColour == kShadowWhite ? 1 : 3;
        painter.setPen(RgbColour(font.shadowColour));
        painter.drawText(box.translated(offset, offset), flags, shown);
    }
    painter.setPen(RgbColour(font.textColour));
    painter.drawText(box, flags, shown);
}

} // namespace

QColor RgbColour(std::uint32_t rgb)
{
    return QColor(Channel(rgb, 0), Channel(rgb, 8), Channel(rgb, 16));
}

QFont BannerQFont(const BannerFont& font)
{
    // Upper case makes the face comparison ignore case; a face not listed below is handed to Qt
    // under its own name.
    const std::string face = platform::dos::AsciiUpper(font.faceName);
    QString family = QString::fromStdString(platform::dos::Cp1252ToUtf8(font.faceName));
    if (face == "TIMES NEW ROMAN" || face == "TIMES" || face == "TMS RMN")
        family = "Liberation Serif";
    else if (face == "ARIAL" || face == "HELV" || face == "MS SANS SERIF")
        family = "Liberation Sans";
    else if (face == "COURIER NEW" || face == "COURIER")
        family = "Liberation Mono";
    QFont q(family);
    // A negative height is the character height, a positive one the cell
    // height including the internal leading (about a sixth for these faces).
    int pixels = font.height < 0 ? -font.height : font.height * 5 / 6;
    // Reached for height 0 and also for height 1, since 1 * 5 / 6 is 0. For comparison, 24 gives
    // 20 pixels and -24 gives 24.
    if (pixels == 0)
        pixels = 16;
    q.setPixelSize(pixels);
    // A weight of 0 or less keeps the font's default; others are held to 100 to 900, the range Qt
    // accepts here.
    if (font.weight > 0)
        q.setWeight(static_cast<QFont::Weight>(std::clamp<int>(font.weight, 100, 900)));
    q.setItalic(font.italic != 0);
    q.setUnderline(font.underline != 0);
    q.setStrikeOut(font.strikeOut != 0);
    return q;
}

void PaintInstallBackground(QPainter& painter, int width, int height, const InstallScript& script)
{
    if (height <= 0 || width <= 0)
        return;
    // A height of 1080 gives bands of 4 pixels; below 512 each band is 1 pixel.
    const int band = std::max(height / 256, 1);
    for (int y = 0; y < height; y += band) {
        auto mix = [&](int shift) {
            const int start = Channel(script.topColour, shift);
            const int end = Channel(script.bottomColour, shift);
            // Multiplied before dividing to keep the fraction: from 0 to 255 at y = 240 of 480
            // gives 127. The difference is signed, so a channel may also fall.
            return start + y * (end - start) / height;
        };
        painter.fillRect(0, y, width, band, QColor(mix(0), mix(8), mix(16)));
    }
    DrawBanner(painter, QRect(0, 0, width, height / 4), script.bannerTitle, script.titleFont);
    DrawBanner(painter, QRect(0, height - height / 7, width, height / 7), script.bannerSubtitle, script.subtitleFont);
}

// The script is kept by reference and read at each paint, so it must outlive the widget.
Background::Background(const InstallScript& script, QWidget* parent) : QWidget(parent), m_script(script)
{
    setObjectName("Install");
    setWindowTitle("Install");
    setWindowIcon(InstallerIcon());
    // Tells Qt not to erase the widget before painting, which holds because the bands cover its
    // whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Background::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintInstallBackground(painter, width(), height(), m_script);
}

QIcon InstallerIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 32);
    gradient.setColorAt(0, QColor(0, 0, 255));
    gradient.setColorAt(1, QColor(0, 0, 0));
    painter.setBrush(gradient);
    painter.setPen(QColor(255, 255, 255));
    painter.drawRoundedRect(QRectF(1, 4, 30, 24), 3, 3);
    QFont font("Liberation Serif");
    font.setPixelSize(20);
    font.setBold(true);
    font.setItalic(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 4, 32, 24), Qt::AlignCenter, "Q");
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    QIcon icon(pixmap);
    return icon;
}

} // namespace tarvik::installer

#include "shell/ui/DocumentStyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>

#include "shell/base/FrameServices.h"

namespace tarvik::shell {

std::vector<int> ScreenTabStops(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::LogBook: return {49, 126, 217, 532, 609, 658, 714, 770, 847, 896, 917};
    case DocumentKind::CallbookResult: return {16, 64};
    case DocumentKind::PrefixTable: return {40, 148, 176};
    default: return {};
    }
}

std::vector<int> ScreenTabStops(DocumentKind kind, const QFont& font)
{
    std::vector<int> stops = ScreenTabStops(kind);
    if (kind != DocumentKind::LogBook || stops.size() < 2)
        return stops;
    const QFontMetrics metrics(font);
    const int gap = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    const auto widen = [&](std::size_t column, int needed) {
        const int wider = needed - (stops[column] - (column == 0 ? 0 : stops[column - 1]));
        if (wider > 0)
            for (std::size_t i = column; i < stops.size(); ++i)
                stops[i] += wider;
    };
    // QSO numbers of up to 7 digits, then ten of the widest characters of a call.
    widen(0, 7 * metrics.horizontalAdvance(QLatin1Char('0')) + gap);
    int widest = 0;
    for (const QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/"))
        widest = std::max(widest, metrics.horizontalAdvance(c));
    widen(1, 10 * widest + gap);
    return stops;
}

QFont DocumentFont(const FrameServices& frame, DocumentKind kind)
{
    if (kind == DocumentKind::LogBook)
        return frame.TextFont();
    // The size is fixed in pixels: unlike the frame's own fonts, it does not go through Scaled and
    // so does not grow with the screen's resolution.
    QFont fixed(QStringLiteral("Liberation Mono"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPixelSize(13);
    return fixed;
}

} // namespace tarvik::shell

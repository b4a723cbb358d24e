/*
 * Maps a document kind to its screen tab stops and its font.
 */
#include "shell/ui/DocumentStyle.h"

#include <QFontDatabase>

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

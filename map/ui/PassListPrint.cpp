// Printing the pass list: the rows as shown, under a title and the column
// heads, on as many pages as they take. The font is made smaller when the
// table would be wider than the page, so that no column is cut.

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <vector>

#include "map/ui/PassListWindow.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"

namespace tarvik::map::ui {

namespace {

bool RightAligned(int column)
{
    const auto c = PassListColumn(column);
    return c == PassListColumn::AosAzimuth || c == PassListColumn::MaxElevation || c == PassListColumn::LosAzimuth
        || c == PassListColumn::Duration;
}

} // namespace

void PassListWindow::Print()
{
    shell::TrackingPause pause(Frame());
    QPrinter* printer = Frame().ChoosePrinter();
    if (!printer)
        return;
    printer->setDocName(windowTitle());
    QPainter painter;
    if (!painter.begin(printer)) {
        shell::ShowMessage(this, QStringLiteral("The printer could not be started."), QStringLiteral("Print"),
                           shell::BoxIcon::Stop);
        return;
    }
    std::vector<QStringList> rows;
    for (const QString& line : RowsAsText(false))
        rows.push_back(line.split(QLatin1Char('\t')));
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());

    QFont font(QStringLiteral("Liberation Sans"));
    double points = 9;
    std::vector<double> widths;
    double gap = 0;
    for (;;) {
        font.setPointSizeF(points);
        const QFontMetricsF metrics(font, printer);
        gap = metrics.horizontalAdvance(QStringLiteral("MM"));
        widths.assign(std::size_t(kPassListColumnCount), 0);
        for (const QStringList& row : rows)
            for (int c = 0; c < row.size() && c < kPassListColumnCount; ++c)
                widths[std::size_t(c)] = std::max(widths[std::size_t(c)], metrics.horizontalAdvance(row[c]));
        double total = gap * (kPassListColumnCount - 1);
        for (double w : widths)
            total += w;
        if (total <= page.width() || points <= 4)
            break;
        points = std::max(4.0, points * page.width() / total);
    }
    painter.setFont(font);
    const QFontMetricsF metrics(font, printer);
    const double line = metrics.height() * 1.25;
    QFont bold = font;
    bold.setBold(true);

    const auto drawRow = [&](const QStringList& row, double y) {
        double x = 0;
        for (int c = 0; c < row.size() && c < kPassListColumnCount; ++c) {
            const double w = widths[std::size_t(c)];
            painter.drawText(QRectF(x, y, w, line), (RightAligned(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                             row[c]);
            x += w + gap;
        }
    };
    const auto pageHead = [&] {
        painter.setFont(bold);
        painter.drawText(QRectF(0, 0, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
        painter.setFont(font);
        painter.drawText(QRectF(0, line, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, StatusLine());
        painter.setFont(bold);
        drawRow(rows.front(), 2.5 * line);
        painter.setFont(font);
        painter.drawLine(QPointF(0, 3.5 * line), QPointF(page.width(), 3.5 * line));
        return 3.6 * line;
    };
    double y = pageHead();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (y + line > page.height()) {
            printer->newPage();
            y = pageHead();
        }
        drawRow(rows[i], y);
        y += line;
    }
    painter.end();
}

} // namespace tarvik::map::ui

#include "shell/ui/LargeTextViewer.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "shell/base/CommandIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FileDialogs.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/ui/DocumentStyle.h"
#include "shell/ui/PrintJob.h"
#include "shell/ui/TextFileIO.h"
#include "shell/core/DesktopFile.h"

namespace tarvik::shell {
namespace {

// Draws one line with tabs moved to the next stop; the default stops (every
// eight average character widths) apply where the kind has none left.
void DrawTabbedLine(QPainter& painter, const QFontMetrics& metrics, int x, int baseline,
                    const QString& line, const std::vector<int>& stops)
{
    // Positions are pixels from the start of the line, without the scroll offset, so tab stops
    // stay put when the view moves sideways. With an average width of 8 the default step is 64.
    const int defaultStep = metrics.averageCharWidth() * 8;
    int pos = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
        // A length of -1 takes the rest of the line, which is the last piece and ends the loop
        // after it is drawn.
        const QString piece = line.mid(start, tab < 0 ? -1 : tab - start);
        painter.drawText(x + pos, baseline, piece);
        pos += metrics.horizontalAdvance(piece);
        if (tab < 0)
            break;
        // Only a stop strictly beyond the current position counts, so text ending exactly on a
        // stop moves to the following one. The search takes the first match, which is the nearest
        // stop only if the list ascends.
        int next = 0;
        for (int stop : stops) {
            if (stop > pos) {
                next = stop;
                break;
            }
        }
        // Zero means that no listed stop lies further right. With a step of 64, position 70 gives
        // (70 / 64 + 1) * 64 = 128, and position 64 also gives 128, so a tab always advances.
        if (next == 0)
            next = (pos / defaultStep + 1) * defaultStep;
        pos = next;
        start = tab + 1;
    }
}

} // namespace

LargeTextView::LargeTextView(LargeTextViewer& owner) : QAbstractScrollArea(&owner), m_owner(owner)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Scroll values count lines and columns, not pixels, so a single step of 1 moves one whole
    // line or column.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    viewport()->setBackgroundRole(QPalette::Base);
    // The paint handler draws only text, so the viewport has to fill its own background first or
    // old text would remain under the new.
    viewport()->setAutoFillBackground(true);
}

void LargeTextView::UpdateScrollRanges()
{
    // Counts only lines that fit completely, and at least one so that the page step never becomes
    // zero in a tiny window. A viewport 390 pixels high holds 390 / 15 = 26 lines, so a text of
    // 100 lines scrolls from 0 to 74. A text that fits gets the range 0 to 0.
    const int visibleLines = std::max(1, viewport()->height() / LargeTextViewer::kLineHeight);
    const int visibleColumns = std::max(1, viewport()->width() / LargeTextViewer::kColumnWidth);
    verticalScrollBar()->setRange(0, std::max(0, int(m_owner.Lines().size()) - visibleLines));
    verticalScrollBar()->setPageStep(visibleLines);
    horizontalScrollBar()->setRange(0, std::max(0, m_owner.LongestLine() - visibleColumns));
    horizontalScrollBar()->setPageStep(visibleColumns);
}

void LargeTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on how many lines and columns fit, so they go stale with each change of
    // size.
    UpdateScrollRanges();
}

void LargeTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(m_owner.ViewFont());
    const QFontMetrics metrics(m_owner.ViewFont());
    const int first = verticalScrollBar()->value();
    // Scrolling right moves the text origin left of the viewport: at column 3 it is 1 - 3 * 8 =
    // -23. The extra pixel is a small left margin.
    const int x = 1 - horizontalScrollBar()->value() * LargeTextViewer::kColumnWidth;
    const QStringList& lines = m_owner.Lines();
    const int height = viewport()->height();
    // Tests the top edge of the row, so a last line that is only partly visible is painted too,
    // although the scroll range does not count it.
    for (int row = 0; first + row < lines.size() && row * LargeTextViewer::kLineHeight < height;
         ++row) {
        const int baseline = row * LargeTextViewer::kLineHeight + metrics.ascent();
        DrawTabbedLine(painter, metrics, x, baseline, lines[first + row], m_owner.TabStops());
    }
}

LargeTextViewer::LargeTextViewer(FrameServices& frame, const QString& fileName, DocumentKind kind,
                                 qint64 readLimit, QWidget* parent)
    : BaseChildWindow(frame, parent), m_fileName(fileName), m_kind(kind),
      m_tabStops(ScreenTabStops(kind)), m_font(DocumentFont(frame, kind))
{
    Build();
    Read(readLimit);
    m_view->UpdateScrollRanges();
}

LargeTextViewer::LargeTextViewer(FrameServices& frame, const QString& fileName, DocumentKind kind,
                                 QStringList lines, int longestLine, std::int16_t storedLimit,
                                 std::int16_t storedDelta, QWidget* parent)
    : BaseChildWindow(frame, parent), m_fileName(fileName), m_kind(kind), m_lines(std::move(lines)),
      m_longest(longestLine), m_tabStops(ScreenTabStops(kind)), m_font(DocumentFont(frame, kind)),
      m_storedLimit(storedLimit), m_storedDelta(storedDelta)
{
    // The file is not opened here, so a restored window shows its kept lines even if the file has
    // since changed or gone.
    Build();
    m_view->UpdateScrollRanges();
}

void LargeTextViewer::Build()
{
    setObjectName(QStringLiteral("LargeTextViewer"));
    m_view = new LargeTextView(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to the window passes on to the view, so that the scrolling keys reach it.
    setFocusProxy(m_view);
    setWindowTitle(m_fileName.isEmpty() ? QStringLiteral("Untitled") : m_fileName);
    resize(640, 400);
}

// Checks everything that StoreDesktop narrows to a smaller type, and must therefore agree with it.
// The line count and longest length may be at most 32767 and each line at most 65535 characters.
// The name is measured after conversion because it is stored in that form.
std::uint16_t LargeTextViewer::DesktopTypeNumber() const
{
    if (m_lines.size() > INT16_MAX || m_longest > INT16_MAX
        || ToCp1252(m_fileName).size() > desktop::kViewerNameCapacity)
        return 0;
    for (const QString& line : m_lines)
        if (line.size() > 0xFFFF)
            return 0;
    return desktop::kLargeTextViewer;
}

void LargeTextViewer::StoreDesktop(stream::ByteWriter& writer) const
{
    LargeViewerFields f;
    f.lines.reserve(std::size_t(m_lines.size()));
    for (const QString& line : m_lines)
        f.lines.push_back(ToCp1252(line));
    // These two numbers are not used for display; they are written back as they were restored. A
    // viewer that read its file itself writes the defaults 0 and 10.
    f.limit = m_storedLimit;
    f.delta = m_storedDelta;
    f.fileName = ToCp1252(m_fileName);
    f.kind = std::uint8_t(m_kind);
    f.longestLine = std::int16_t(m_longest);
    WriteLargeViewerFields(writer, f);
}

void LargeTextViewer::DescribeDesktop(WindowCommon& common) const
{
    ScrollState scroll;
    scroll.xUnit = kColumnWidth;
    scroll.yUnit = kLineHeight;
    // The stored ranges are the full text size, not the scroll bar maximum, which is smaller by
    // the visible part. For 100 lines with 26 visible, 100 is stored while the bar ends at 74.
    scroll.xRange = std::max(0, m_longest);
    scroll.yRange = std::max(0, int(m_lines.size()));
    scroll.xPos = std::clamp(m_view->horizontalScrollBar()->value(), 0, scroll.xRange);
    scroll.yPos = std::clamp(m_view->verticalScrollBar()->value(), 0, scroll.yRange);
    common.scroller = scroll;
}

void LargeTextViewer::RestoreDesktop(const WindowCommon& common)
{
    if (!common.scroller)
        return;
    // The ranges must come first, because a scroll bar clamps a new value to its current range and
    // would otherwise lose the position.
    m_view->UpdateScrollRanges();
    m_view->horizontalScrollBar()->setValue(common.scroller->xPos);
    m_view->verticalScrollBar()->setValue(common.scroller->yPos);
}

void LargeTextViewer::Read(qint64 readLimit)
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TrackingPause pause(Frame());
        ShowMessage(Frame().FrameWidget(), QStringLiteral("Cannot open file ") + m_fileName,
                    QStringLiteral("Error"), BoxIcon::Warning);
        return;
    }
    qint64 total = 0;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Counts raw bytes including line ends, and does so before the line is kept, so the line
        // that crosses the limit is dropped whole. With a limit of 10, two lines of 5 bytes are
        // kept and a third of 1 byte stops the reading.
        total += line.size();
        if (total > readLimit) {
            m_stoppedEarly = true;
            break;
        }
        // The line feed goes first, since in a CR LF pair the carriage return is last only after
        // that. A final line without a line end is kept as it is.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = FromCp1252(std::string_view(line.constData(), std::size_t(line.size())));
        m_longest = std::max(m_longest, int(text.size()));
        m_lines.append(text);
    }
    if (m_stoppedEarly) {
        TrackingPause pause(Frame());
        ShowMessage(Frame().FrameWidget(),
                    QStringLiteral("\"%1\" is too large to be read whole; the first %2 lines are "
                                   "shown. The file cannot be saved over from this window.")
                        .arg(m_fileName)
                        .arg(m_lines.size()),
                    QStringLiteral("Error"), BoxIcon::Warning);
    }
}

bool LargeTextViewer::SaveAs()
{
    FileDialogOptions options;
    options.filter = QStringLiteral("Text files (*.TXT)");
    options.defaultSuffix = QStringLiteral("txt");
    const QString name = AskSaveFileName(Frame(), options);
    // An empty name ends the command with nothing written.
    if (name.isEmpty())
        return false;
    return WriteTo(name);
}

bool LargeTextViewer::WriteTo(const QString& fileName)
{
    TrackingPause pause(Frame());
    // Both names are made absolute, so a relative and a full spelling of the same path match. The
    // refusal concerns only the viewer's own file; the partial text may still go to another name.
    if (m_stoppedEarly && !m_fileName.isEmpty()
        && QFileInfo(fileName).absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath()) {
        ShowMessage(this,
                    QStringLiteral("\"%1\" was not read to its end; saving it over the original "
                                   "would lose the rest of the file.")
                        .arg(m_fileName),
                    QStringLiteral("Error"), BoxIcon::Warning);
        return false;
    }
    QString error;
    if (!WriteTextFileSafely(fileName, LinesToFileBytes(m_lines), false, &error)) {
        ShowMessage(this, QStringLiteral("Unable to write file \"%1\".\n%2").arg(fileName, error),
                    QStringLiteral("Disk error"), BoxIcon::Warning);
        return false;
    }
    // The window takes the new name only after a successful write; a failure leaves name and title
    // as they were.
    m_fileName = fileName;
    setWindowTitle(m_fileName);
    return true;
}

void LargeTextViewer::Print()
{
    PrintDocument(Frame(), m_lines, m_kind, true, windowTitle().remove(QStringLiteral("[*]")));
}

bool LargeTextViewer::HandleCommand(int id)
{
    switch (id) {
    // Save asks for a name just as Save As does. The command counts as handled even when the user
    // cancels or the write fails, so it is not passed on to the base class.
    case cmd::kSave:
    case cmd::kSaveAs: SaveAs(); return true;
    case cmd::kPrint: Print(); return true;
    default: return BaseChildWindow::HandleCommand(id);
    }
}

std::optional<bool> LargeTextViewer::CommandEnabled(int id) const
{
    if (id == cmd::kSave || id == cmd::kSaveAs || id == cmd::kPrint)
        return true;
    return BaseChildWindow::CommandEnabled(id);
}

int LargeTextViewer::ActiveHelpContext() const
{
    return 40005;
}

} // namespace tarvik::shell

#pragma once

// The read-only viewer of text files too large for the edit window. It keeps
// the file's lines whole and paints the visible ones with the kind's font and
// tab stops.

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>
#include <vector>

#include "shell/base/BaseChildWindow.h"
#include "shell/base/DocumentKind.h"

namespace tarvik::shell {

class LargeTextViewer;

/// The painted area of the viewer.
class LargeTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LargeTextView(LargeTextViewer& owner);
    void UpdateScrollRanges();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LargeTextViewer& m_owner;
};

class LargeTextViewer : public BaseChildWindow {
    Q_OBJECT
public:
    /// One vertical scroll unit (a line) and one horizontal unit, in pixels.
    static constexpr int kLineHeight = 15;
    static constexpr int kColumnWidth = 8;
    /// Reading stops at this much text ("memory runs low").
    static constexpr qint64 kReadLimitBytes = qint64(256) * 1024 * 1024;

    /// Reads the file; a file that cannot be opened shows "Cannot open file "
    /// and gives an empty window. readLimit is for tests.
    LargeTextViewer(FrameServices& frame, const QString& fileName, DocumentKind kind,
                    qint64 readLimit = kReadLimitBytes, QWidget* parent = nullptr);

    /// A viewer restored from the desktop file: the lines as they were kept,
    /// without reading the file again.
    LargeTextViewer(FrameServices& frame, const QString& fileName, DocumentKind kind, QStringList lines,
                    int longestLine, std::int16_t storedLimit, std::int16_t storedDelta, QWidget* parent = nullptr);

    const QStringList& Lines() const { return m_lines; }
    int LongestLine() const { return m_longest; }
    const QString& FileName() const { return m_fileName; }
    DocumentKind Kind() const { return m_kind; }
    /// True when reading stopped before the end of the file.
    bool ReadStoppedEarly() const { return m_stoppedEarly; }
    const std::vector<int>& TabStops() const { return m_tabStops; }
    const QFont& ViewFont() const { return m_font; }
    LargeTextView* View() const { return m_view; }

    /// Commands 24333 and 24334: asks for a name and writes every line. A
    /// viewer that stopped reading early does not write over its own file.
    bool SaveAs();
    /// Writes to a name without asking.
    bool WriteTo(const QString& fileName);
    void Print();

    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;
    int ActiveHelpContext() const override;
    /// 157; 0 (not kept) when the lines or the name do not fit the stored form.
    std::uint16_t DesktopTypeNumber() const override;
    void StoreDesktop(stream::ByteWriter& writer) const override;
    /// The scroll state: one unit a column and a line, the scroll position,
    /// the longest line and the line count as ranges.
    void DescribeDesktop(WindowCommon& common) const override;
    void RestoreDesktop(const WindowCommon& common) override;

private:
    void Read(qint64 readLimit);
    void Build();

    QString m_fileName;
    DocumentKind m_kind;
    QStringList m_lines;
    int m_longest = 0;
    bool m_stoppedEarly = false;
    std::vector<int> m_tabStops;
    QFont m_font;
    LargeTextView* m_view = nullptr;
    std::int16_t m_storedLimit = 0; ///< collection capacity and step as last read
    std::int16_t m_storedDelta = 10;
};

} // namespace tarvik::shell

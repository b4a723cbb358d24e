#pragma once

// The editable text window of every small text document (logbook, prefix
// table, settings file, callbook results, reports). Its edit control (child
// 200) fills the window; the edit, find and file commands go to it.

#include <QPlainTextEdit>
#include <QString>

#include "shell/base/BaseChildWindow.h"
#include "shell/base/DocumentKind.h"
#include "shell/ui/TextSearch.h"

namespace tarvik::shell {

/// The edit control: refuses typing and pasting that would make the text
/// larger than its bound (in stored bytes, line breaks counted as CR LF).
class BoundedEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BoundedEdit(QWidget* parent = nullptr);
    /// 0 = no bound.
    void SetBound(qint64 bytes) { m_bound = bytes; }
    qint64 Bound() const { return m_bound; }
    /// Size of the text as stored.
    qint64 StoredSize() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool Fits(qint64 added) const;
    qint64 m_bound = 0;
};

class TextFileWindow : public BaseChildWindow {
    Q_OBJECT
public:
    /// The bound of typed text: the large-file switch, so that every file
    /// that opens in this window is held whole and still opens here once saved.
    /// Logbooks and the prefix table, which open here at any size, have none.
    static constexpr qint64 kEditBound = kLargeFileThreshold;

    /// fileName empty: an untitled window. Otherwise the file is read; a file
    /// that cannot be opened gives an empty window under that name.
    TextFileWindow(FrameServices& frame, DocumentKind kind, const QString& fileName = {},
                   QWidget* parent = nullptr);

    DocumentKind Kind() const { return m_kind; }
    const QString& FileName() const { return m_fileName; }
    bool IsNewFile() const { return m_newFile; }
    bool IsModified() const;
    void SetModified(bool modified);
    BoundedEdit* Editor() const { return m_edit; }
    /// The lines of the text, leaving out a final empty line.
    QStringList Lines() const;

    /// Appends one line at the end (reports); the text is then modified.
    void AppendLine(const QString& line);
    /// Appends lines at the end in one edit, one modified mark (reports).
    void AppendLines(const QStringList& lines);
    /// The caption while the window has no file name (a report's title);
    /// empty = "(Untitled)". Saving under a name replaces it.
    void SetUntitledCaption(const QString& caption);
    /// A report of the program (it has a report title, or is a study report).
    bool IsReport() const { return !m_untitledCaption.isEmpty() || m_kind == DocumentKind::StudyReport; }
    /// The caret to the first character, shown (a report that has ended).
    void MoveCaretToStart();

    /// Command 24333: nothing when unmodified, save-as when untitled, else
    /// write the file (with the backup rule). True when the text is saved.
    bool Save();
    /// Command 24334: asks for a name, then writes. False when cancelled or failed.
    bool SaveAs();
    /// Writes the text to a file name, keeps a backup for logbooks, clears the
    /// modified mark. On failure says so and changes nothing.
    bool WriteTo(const QString& fileName);
    void Print();
    void Find();
    void Replace();
    void FindNext();

    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;
    bool CanClose() override;
    std::uint16_t DesktopTypeNumber() const override;
    void StoreDesktop(stream::ByteWriter& writer) const override;
    /// The edit control as the child, with its scroll position.
    void DescribeDesktop(WindowCommon& common) const override;
    /// Scrolls the text back to where it was when it was stored.
    void RestoreDesktop(const WindowCommon& common) override;

protected:
    void UpdateTitle();
    void RunSearch(bool replace, bool askFirst);
    /// Writes the text to a file for WriteTo: true when written; false with
    /// `error` saying why, or with `error` empty when the user chose not to
    /// write after all. This writes with the backup rule of the kind.
    virtual bool WriteFile(const QString& fileName, QString* error);

private:
    void Load();
    void ApplyTabStops();

    FrameServices& m_frameServices;
    DocumentKind m_kind;
    QString m_fileName;
    QString m_untitledCaption;
    bool m_newFile = true;
    BoundedEdit* m_edit = nullptr;
    SearchSettings m_search;
    bool m_searched = false;
};

} // namespace tarvik::shell

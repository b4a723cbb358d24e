#include "shell/ui/TextFileWindow.h"

#include "shell/core/DesktopFile.h"

#include <QApplication>
#include <algorithm>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextOption>
#include <QVBoxLayout>

#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FileDialogs.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/ui/DocumentStyle.h"
#include "shell/ui/PrintJob.h"
#include "shell/ui/TextFileIO.h"

namespace tarvik::shell {

// ---- BoundedEdit ----

BoundedEdit::BoundedEdit(QWidget* parent) : QPlainTextEdit(parent) {}

qint64 BoundedEdit::StoredSize() const
{
    const QTextDocument* doc = document();
    // characterCount() counts one separator per block, the last one included.
    return qint64(doc->characterCount()) - 1 + qint64(doc->blockCount()) - 1;
}

bool BoundedEdit::Fits(qint64 added) const
{
    if (m_bound <= 0)
        return true;
    const QTextCursor cursor = textCursor();
    const qint64 removed = cursor.selectionEnd() - cursor.selectionStart();
    return StoredSize() - removed + added <= m_bound;
}

void BoundedEdit::keyPressEvent(QKeyEvent* event)
{
    qint64 added = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        added = 2;
    else if (!event->text().isEmpty() && event->text().at(0).isPrint())
        added = event->text().size();
    else if (event->key() == Qt::Key_Tab)
        added = 1;
    if (added > 0 && !isReadOnly() && !Fits(added)) {
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BoundedEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText()) {
        const QString text = source->text();
        const qint64 added = text.size() + text.count(QLatin1Char('\n'));
        if (!Fits(added)) {
            QApplication::beep();
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

// ---- TextFileWindow ----

TextFileWindow::TextFileWindow(FrameServices& frame, DocumentKind kind, const QString& fileName,
                               QWidget* parent)
    : BaseChildWindow(frame, parent), m_frameServices(frame), m_kind(kind), m_fileName(fileName)
{
    setObjectName(QStringLiteral("TextFileWindow"));
    m_edit = new BoundedEdit(this);
    SetControlId(m_edit, 200);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setFont(DocumentFont(frame, kind));
    // The selection stays visible when the edit is not focused.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_edit->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    ApplyTabStops();
    m_edit->SetBound(OpensAtAnySize(kind) ? 0 : kEditBound);
    if (!m_fileName.isEmpty())
        Load();
    connect(m_edit->document(), &QTextDocument::modificationChanged, this,
            [this](bool) { UpdateTitle(); });
    UpdateTitle();
    resize(640, 400);
}

void TextFileWindow::ApplyTabStops()
{
    const std::vector<int> stops = ScreenTabStops(m_kind, m_edit->font());
    QTextOption option = m_edit->document()->defaultTextOption();
    if (stops.empty()) {
        option.setTabs({});
        option.setTabStopDistance(QFontMetricsF(m_edit->font()).averageCharWidth() * 8);
    } else {
        QList<QTextOption::Tab> tabs;
        for (int stop : stops)
            tabs.append(QTextOption::Tab(qreal(stop), QTextOption::LeftTab));
        option.setTabs(tabs);
    }
    m_edit->document()->setDefaultTextOption(option);
}

void TextFileWindow::Load()
{
    bool opened = false;
    const QString text = ReadTextFile(m_fileName, &opened);
    m_edit->setPlainText(text);
    // The whole file is held: the bound grows to what was read.
    if (m_edit->Bound() > 0)
        m_edit->SetBound(std::max(kEditBound, m_edit->StoredSize()));
    m_edit->document()->setModified(false);
    m_edit->moveCursor(QTextCursor::Start);
    m_newFile = false;
}

void TextFileWindow::UpdateTitle()
{
    if (!m_fileName.isEmpty())
        setWindowTitle(m_fileName);
    else
        setWindowTitle(m_untitledCaption.isEmpty() ? QStringLiteral("(Untitled)") : m_untitledCaption);
    setWindowModified(IsModified());
}

bool TextFileWindow::IsModified() const
{
    return m_edit->document()->isModified();
}

void TextFileWindow::SetModified(bool modified)
{
    m_edit->document()->setModified(modified);
}

QStringList TextFileWindow::Lines() const
{
    QStringList lines = m_edit->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void TextFileWindow::AppendLine(const QString& line)
{
    AppendLines(QStringList{line});
}

void TextFileWindow::AppendLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // Reports are not bounded: they are appended by the program, not typed.
    m_edit->SetBound(0);
    // One paragraph insert for the whole block: the layout is done once, and
    // the view follows the end when it was at the end.
    m_edit->appendPlainText(lines.join(QLatin1Char('\n')));
    if (!IsModified())
        m_edit->document()->setModified(true);
}

void TextFileWindow::MoveCaretToStart()
{
    m_edit->moveCursor(QTextCursor::Start);
    m_edit->ensureCursorVisible();
}

void TextFileWindow::SetUntitledCaption(const QString& caption)
{
    m_untitledCaption = caption;
    UpdateTitle();
}

bool TextFileWindow::Save()
{
    if (!IsModified())
        return true;
    if (m_newFile || m_fileName.isEmpty())
        return SaveAs();
    return WriteTo(m_fileName);
}

bool TextFileWindow::SaveAs()
{
    FileDialogOptions options;
    if (IsReport()) {
        // A report is text: text files come first, the logbook filter after.
        options.filter = QStringLiteral("Text files (*.TXT);;Logbook files (*.LOG)");
        options.defaultSuffix = QStringLiteral("txt");
    } else {
        options.filter = QStringLiteral("Logbook files (*.LOG)");
        options.defaultSuffix = QStringLiteral("log");
    }
    options.initialName = m_fileName;
    const QString name = AskSaveFileName(m_frameServices, options);
    if (name.isEmpty())
        return false;
    return WriteTo(name);
}

bool TextFileWindow::WriteFile(const QString& fileName, QString* error)
{
    return WriteTextFileSafely(fileName, TextToFileBytes(m_edit->toPlainText()), m_kind == DocumentKind::LogBook,
                               error);
}

bool TextFileWindow::WriteTo(const QString& fileName)
{
    QString error;
    if (!WriteFile(fileName, &error)) {
        if (error.isEmpty())
            return false;
        TrackingPause pause(m_frameServices);
        ShowMessage(this, QStringLiteral("Unable to write file \"%1\".\n%2").arg(fileName, error),
                    QStringLiteral("Disk error"), BoxIcon::Warning);
        return false;
    }
    m_fileName = fileName;
    m_newFile = false;
    m_edit->document()->setModified(false);
    UpdateTitle();
    return true;
}

void TextFileWindow::Print()
{
    PrintDocument(m_frameServices, Lines(), m_kind, false, windowTitle().remove(QStringLiteral("[*]")));
}

void TextFileWindow::RunSearch(bool replace, bool askFirst)
{
    if (askFirst) {
        DialogScope scope(m_frameServices, m_frameServices.HelpContext());
        SearchDialog dialog(replace, m_search, m_frameServices.FrameWidget());
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_search = dialog.Settings();
        m_searched = true;
    }
    TrackingPause pause(m_frameServices);
    if (!m_search.isReplace) {
        if (FindNextMatch(*m_edit, m_search))
            return;
        // Nothing after the caret: when it did not start at the top, offer to
        // go on from there.
        const QTextCursor caret = m_edit->textCursor();
        if (caret.selectionStart() > 0 && !m_search.findText.isEmpty()
            && ShowMessage(this,
                           QStringLiteral("The end of the text was reached. Continue the search from the top?"),
                           QStringLiteral("Search"), BoxIcon::Question, BoxButtons::YesNo)
                == BoxResult::Yes) {
            QTextCursor top = caret;
            top.movePosition(QTextCursor::Start);
            m_edit->setTextCursor(top);
            if (FindNextMatch(*m_edit, m_search))
                return;
            m_edit->setTextCursor(caret);
        } else if (caret.selectionStart() > 0 && !m_search.findText.isEmpty()) {
            return;
        }
        ShowMessage(this, NotFoundMessage(m_search.findText), QStringLiteral("Find error"), BoxIcon::Warning);
        return;
    }
    const int found = ReplaceMatches(*m_edit, m_search, [this] {
        const BoxResult r = ShowMessage(this, QStringLiteral("Replace this occurrence?"),
                                        QStringLiteral("Search/Replace"), BoxIcon::Question,
                                        BoxButtons::YesNoCancel);
        return r == BoxResult::Yes ? PromptAnswer::Yes
             : r == BoxResult::No  ? PromptAnswer::No
                                   : PromptAnswer::Cancel;
    });
    if (found == 0)
        ShowMessage(this, NotFoundMessage(m_search.findText), QStringLiteral("Find error"),
                    BoxIcon::Warning);
}

void TextFileWindow::Find()
{
    RunSearch(false, true);
}

void TextFileWindow::Replace()
{
    RunSearch(true, true);
}

void TextFileWindow::FindNext()
{
    RunSearch(m_search.isReplace, !m_searched);
}

bool TextFileWindow::HandleCommand(int id)
{
    switch (id) {
    case cmd::kCut: m_edit->cut(); return true;
    case cmd::kCopy: m_edit->copy(); return true;
    case cmd::kPaste: m_edit->paste(); return true;
    case cmd::kDelete: m_edit->textCursor().deleteChar(); return true;
    case cmd::kClearAll: m_edit->selectAll(); m_edit->textCursor().removeSelectedText(); return true;
    case cmd::kUndo: m_edit->undo(); return true;
    case cmd::kFind: Find(); return true;
    case cmd::kReplace: Replace(); return true;
    case cmd::kFindNext: FindNext(); return true;
    case cmd::kSave: Save(); return true;
    case cmd::kSaveAs: SaveAs(); return true;
    case cmd::kPrint: Print(); return true;
    default: return BaseChildWindow::HandleCommand(id);
    }
}

std::optional<bool> TextFileWindow::CommandEnabled(int id) const
{
    if ((id >= cmd::kCut && id <= cmd::kFindNext) || id == cmd::kSave || id == cmd::kSaveAs
        || id == cmd::kPrint)
        return true;
    return BaseChildWindow::CommandEnabled(id);
}

bool TextFileWindow::CanClose()
{
    if (!IsModified())
        return true;
    TrackingPause pause(m_frameServices);
    // A report that was never saved is asked about by its title.
    const QString name = m_fileName.isEmpty() ? m_untitledCaption : m_fileName;
    const QString text = name.isEmpty() ? QStringLiteral("Untitled file has changed. Save?")
                                        : QStringLiteral("File \"%1\" has changed.  Save?").arg(name);
    switch (ShowMessage(this, text, QStringLiteral("File Changed"), BoxIcon::Question,
                        BoxButtons::YesNoCancel)) {
    case BoxResult::Yes: return Save();
    case BoxResult::No: return true;
    default: return false;
    }
}

} // namespace tarvik::shell

namespace tarvik::shell {

std::uint16_t TextFileWindow::DesktopTypeNumber() const
{
    return desktop::kTextFileWindow;
}

void TextFileWindow::StoreDesktop(stream::ByteWriter& writer) const
{
    TextWindowFields f;
    f.editReference = 0;
    f.kind = std::uint8_t(m_kind);
    f.fileName = ToCp1252(m_fileName);
    WriteTextWindowFields(writer, desktop::kTextFileWindow, f);
}

void TextFileWindow::DescribeDesktop(WindowCommon& common) const
{
    StoredWindow edit;
    edit.type = desktop::kEditControl;
    edit.common.flags = desktop::kFlagCreated;
    edit.common.style = 0x50B00044; // child, visible, scroll bars, multi-line
    edit.common.w = std::int16_t(std::min(m_edit->width(), 32767));
    edit.common.h = std::int16_t(std::min(m_edit->height(), 32767));
    edit.common.id = 200;
    // The edit scrolls by itself: a character a column and a line a row.
    ScrollState scroll;
    scroll.xRange = std::max(0, m_edit->horizontalScrollBar()->maximum());
    scroll.yRange = std::max(0, m_edit->verticalScrollBar()->maximum());
    scroll.xPos = std::clamp(m_edit->horizontalScrollBar()->value(), 0, scroll.xRange);
    scroll.yPos = std::clamp(m_edit->verticalScrollBar()->value(), 0, scroll.yRange);
    edit.common.scroller = scroll;
    edit.fields = EditControlFields{};
    common.children.push_back(std::move(edit));
}

void TextFileWindow::RestoreDesktop(const WindowCommon& common)
{
    for (const StoredWindow& child : common.children) {
        if ((child.type == desktop::kEditControl || child.type == desktop::kPlainEditControl) && child.common.scroller) {
            m_edit->horizontalScrollBar()->setValue(child.common.scroller->xPos);
            m_edit->verticalScrollBar()->setValue(child.common.scroller->yPos);
            return;
        }
    }
}

} // namespace tarvik::shell

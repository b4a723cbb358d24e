#include "shell/base/BaseChildWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "shell/base/CommandIds.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"

namespace tarvik::shell {
namespace {

bool IsEditCommand(int id)
{
    return id >= cmd::kCut && id <= cmd::kUndo;
}

// Runs an edit command on a focused edit control; false when the focus is not
// an edit control.
bool EditThroughFocus(QWidget* focus, int id)
{
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        switch (id) {
        case cmd::kCut: line->cut(); break;
        case cmd::kCopy: line->copy(); break;
        case cmd::kPaste: line->paste(); break;
        case cmd::kDelete: line->del(); break;
        case cmd::kClearAll: line->clear(); break;
        case cmd::kUndo: line->undo(); break;
        default: return false;
        }
        return true;
    }
    auto run = [id](auto* edit) {
        switch (id) {
        case cmd::kCut: edit->cut(); break;
        case cmd::kCopy: edit->copy(); break;
        case cmd::kPaste: edit->paste(); break;
        case cmd::kDelete: edit->textCursor().removeSelectedText(); break;
        case cmd::kClearAll: edit->clear(); break;
        case cmd::kUndo: edit->undo(); break;
        default: return false;
        }
        return true;
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return run(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(focus))
        return run(rich);
    return false;
}

} // namespace

BaseChildWindow::BaseChildWindow(FrameServices& frame, QWidget* parent)
    : QWidget(parent), m_frame(frame)
{
}

BaseChildWindow::~BaseChildWindow() = default;

void BaseChildWindow::TimerTick() {}

bool BaseChildWindow::HandleCommand(int id)
{
    if (IsEditCommand(id)) {
        QWidget* focus = focusWidget();
        if (focus && isAncestorOf(focus) && EditThroughFocus(focus, id))
            return true;
    }
    if (id == cmd::kCopy) {
        CopyAsBitmap();
        return true;
    }
    return false;
}

std::optional<bool> BaseChildWindow::CommandEnabled(int id) const
{
    if (id == cmd::kCopy)
        return true;
    return std::nullopt;
}

int BaseChildWindow::ActiveHelpContext() const
{
    return help::kFrame;
}

bool BaseChildWindow::CanClose()
{
    return true;
}

void BaseChildWindow::StoreDesktop(stream::ByteWriter&) const {}

void BaseChildWindow::DescribeDesktop(WindowCommon&) const {}

void BaseChildWindow::RestoreDesktop(const WindowCommon&) {}

bool BaseChildWindow::CopyAsBitmap()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QPixmap pixmap = grab();
    const bool ok = !pixmap.isNull();
    if (ok)
        QApplication::clipboard()->setPixmap(pixmap);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        TrackingPause pause(m_frame);
        ShowMessage(this, QStringLiteral("Unable to copy Bitmap"), QStringLiteral("Error"),
                    BoxIcon::Warning);
    }
    return ok;
}

void BaseChildWindow::closeEvent(QCloseEvent* event)
{
    if (CanClose()) {
        event->accept();
        emit Closed();
    } else
        event->ignore();
}

} // namespace tarvik::shell

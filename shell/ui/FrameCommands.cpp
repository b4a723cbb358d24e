// The commands the frame carries out itself, and the document windows it opens.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include "platform/qt/HelpViewer.h"
#include "shell/base/CommandIds.h"
#include "shell/base/FileDialogs.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"
#include "shell/ui/AboutDialog.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/LargeTextViewer.h"
#include "shell/ui/PrinterSetupDialog.h"
#include "shell/ui/ReportWindow.h"
#include "shell/ui/TextFileWindow.h"

namespace tarvik::shell {

// True means that the id is in the list, whether or not the action was run. CommandIsEnabled asks
// with carryOut false from a const method, so a case must not touch the frame outside the lambda
// it hands to does. ExecuteCommand comes here last, when neither the active child nor a registered
// handler has taken the command.
bool FrameWindow::RunFrameCommand(int id, bool carryOut)
{
    // One list for both questions, so that what the frame enables is exactly
    // what it carries out.
    const auto does = [carryOut](auto&& action) {
        if (carryOut)
            action();
        return true;
    };
    switch (id) {
    case cmd::kNew: return does([this] { CommandNew(); });
    case cmd::kOpen: return does([this] { CommandOpen(); });
    case cmd::kPrinterSetup: return does([this] { CommandPrinterSetup(); });
    // Goes through closeEvent, so a child that does not agree keeps the program open.
    case cmd::kExit: return does([this] { close(); });
    case cmd::kTile: return does([this] { m_mdi->tileSubWindows(); });
    case cmd::kCascade: return does([this] { CommandCascade(); });
    case cmd::kCloseAll: return does([this] { m_mdi->closeAllSubWindows(); });
    case cmd::kArrangeIcons: return does([this] { ArrangeIcons(); });
    case cmd::kViewLogbook: return does([this] { CommandViewLogbook(); });
    case cmd::kEditPrefixes: return does([this] { OpenDocument("PREFIXES.DAT", DocumentKind::PrefixTable); });
    case cmd::kModifyIni: return does([this] { OpenDocument("TARVIK.INI", DocumentKind::PlainText); });
    case cmd::kBigButtons: return does([this] { CommandToolbarButtons(true); });
    case cmd::kSmallButtons: return does([this] { CommandToolbarButtons(false); });
    // Only the flag changes; the check mark follows when ExecuteCommand refreshes the command
    // states.
    case cmd::kSaveSettingsOnExit: return does([this] { m_state.saveSettingsOnExit = !m_state.saveSettingsOnExit; });
    case cmd::kThickTrace: return does([this] { CommandToggleTrace(true); });
    case cmd::kSmallTrace: return does([this] { CommandToggleTrace(false); });
    case cmd::kContextHelp:
    case cmd::kHelpContents:
    case cmd::kHelpSearch:
    case cmd::kHowToUseHelp: return does([this, id] { CommandHelp(id); });
    case cmd::kAbout: return does([this] { CommandAbout(); });
    default: return false;
    }
}

void FrameWindow::ArrangeIcons()
{
    // Minimised children line up along the bottom of the client area.
    int x = 0;
    // Only minimised windows move x on: two icons 160 pixels wide stand at 0 and 160, whatever
    // lies between them in creation order.
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isMinimized()) {
            sub->move(x, m_mdi->viewport()->height() - sub->height());
            x += sub->width();
        }
    }
}

void FrameWindow::CommandCascade()
{
    m_mdi->cascadeSubWindows();
    // The area's cascade shrinks windows to their size hints (a text window to
    // some 260 x 210 pixels): give each one at least its normal size, or 60 %
    // of the client area when that is more, as far as the area reaches.
    const QSize area = m_mdi->viewport()->size();
    const QSize useful(area.width() * 3 / 5, area.height() * 3 / 5);
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (sub->isMinimized() || sub->isMaximized())
            continue;
        const QSize room(area.width() - sub->x(), area.height() - sub->y());
        // The bound comes last, so the room left in the area wins over the useful size. In an area
        // of 1000 x 700 the useful size is 600 x 420: a 260 x 210 window at (50, 50) grows to
        // that, while one at (500, 50) gets 500 x 420.
        sub->resize(sub->size().expandedTo(useful).boundedTo(room));
    }
}

BaseChildWindow* FrameWindow::NewLogBookWindow(const QString& fileName)
{
    // The window is only made here and is not yet in the MDI area; AddChildWindow does that.
    return m_logBookFactory ? m_logBookFactory(*this, fileName)
                            : new TextFileWindow(*this, DocumentKind::LogBook, fileName);
}

void FrameWindow::CommandNew()
{
    BaseChildWindow* window = m_logBookFactory
        ? m_logBookFactory(*this, QString())
        : new TextFileWindow(*this, DocumentKind::LogBook);
    // A factory may return null, and then nothing is opened.
    if (window)
        AddChildWindow(window, true);
}

void FrameWindow::CommandOpen()
{
    FileDialogOptions options;
    options.filter = QStringLiteral("Logbook files (*.LOG)");
    options.defaultSuffix = QStringLiteral("log");
    options.helpContext = help::kFileAndLogbook;
    const QString name = AskOpenFileName(*this, options);
    if (!name.isEmpty())
        OpenByExtension(name);
}

BaseChildWindow* FrameWindow::OpenByExtension(const QString& fileName)
{
    // Only the last three letters count, in either case: march.log becomes a logbook, NOTES.TXT
    // plain text.
    const bool logbook = fileName.endsWith(QLatin1String("LOG"), Qt::CaseInsensitive);
    return OpenDocument(fileName.toStdString(), logbook ? DocumentKind::LogBook : DocumentKind::PlainText);
}

TextFileWindow* FrameWindow::FindTextWindow(const QString& fileName) const
{
    // Both names are made absolute, so a relative name finds a window that was opened with the
    // full path. Untitled windows have no name to compare, and children of other classes fail the
    // cast and are passed over.
    const QString wanted = QFileInfo(fileName).absoluteFilePath();
    for (BaseChildWindow* child : ChildWindows()) {
        auto* text = qobject_cast<TextFileWindow*>(child);
        if (text && !text->FileName().isEmpty()
            && QFileInfo(text->FileName()).absoluteFilePath() == wanted)
            return text;
    }
    return nullptr;
}

void FrameWindow::CommandViewLogbook()
{
    const QString name = QString::fromStdString(m_state.station.qso.logbookFile);
    // An open window on the default logbook is brought forward, not opened twice.
    if (TextFileWindow* open = FindTextWindow(name)) {
        // The MDI area activates sub-windows, not the widgets inside them, so the wrapper around
        // the found window has to be looked up.
        for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
            if (sub->widget() == open) {
                if (sub->isMinimized())
                    sub->showNormal();
                m_mdi->setActiveSubWindow(sub);
            }
        }
        return;
    }
    OpenDocument(name.toStdString(), DocumentKind::LogBook);
}

BaseChildWindow* FrameWindow::OpenDocument(const std::string& fileName, DocumentKind kind)
{
    const QString name = QString::fromStdString(fileName);
    const QFileInfo info(name);
    const qint64 limit = kind == DocumentKind::CallbookResult ? kLargeCallbookResultThreshold
                                                              : kLargeFileThreshold;
    BaseChildWindow* window = nullptr;
    if (info.exists() && info.size() > limit && !OpensAtAnySize(kind))
        window = new LargeTextViewer(*this, name, kind);
    else if (kind == DocumentKind::LogBook && m_logBookFactory)
        window = m_logBookFactory(*this, name);
    else
        window = new TextFileWindow(*this, kind, name);
    if (window)
        AddChildWindow(window, kind == DocumentKind::LogBook && qobject_cast<TextFileWindow*>(window));
    return window;
}

std::unique_ptr<TextReport> FrameWindow::OpenReportWindow(const QString& title)
{
    auto* window = new TextFileWindow(*this, DocumentKind::PlainText);
    window->SetUntitledCaption(title);
    AddChildWindow(window);
    // The caller owns the handle, not the window. The handle is given m_reports because closeEvent
    // aborts the reports in that list before it lets the frame close.
    return std::make_unique<ReportHandle>(window, m_reports);
}

void FrameWindow::CommandToggleTrace(bool thick)
{
    auto& prefs = m_state.displayPreferences;
    if (thick)
        map::ToggleThickTrace(prefs);
    else
        map::ToggleSmallTrace(prefs);
}

void FrameWindow::CommandToolbarButtons(bool big)
{
    // The toolbar is made again from the other button set.
    m_state.displayPreferences.bigButtons = big;
    // The flag has to be set before this call, which hands it to the new toolbar.
    CreateToolbar();
}

void FrameWindow::SetPrintToFile(const QString& pdfPath)
{
    // While this is not empty, ChoosePrinter returns the PDF printer without showing a dialog.
    m_printToFile = pdfPath;
}

QString PdfFileNameFor(const QString& windowTitle)
{
    QString name = QFileInfo(windowTitle.trimmed()).fileName();
    static const QString kNotInNames = QStringLiteral("/\\:*?\"<>|");
    for (QChar& ch : name)
        if (kNotInNames.contains(ch) || ch.unicode() < 32)
            ch = QLatin1Char('_');
    name = name.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Tarvik");
    return name + QStringLiteral(".pdf");
}

QString DefaultPdfFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

QPrinter* FrameWindow::ChoosePrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_printToFile.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_printToFile);
        return m_printer.get();
    }
    // A PDF is named after the window being printed, in the folder the last
    // one went to (the user's documents folder at first).
    const BaseChildWindow* child = ActiveChild();
    const QString title = child ? child->windowTitle().remove(QStringLiteral("[*]")) : QString();
    if (m_pdfFolder.isEmpty())
        m_pdfFolder = DefaultPdfFolder();
    const QString pdf = QDir(m_pdfFolder).absoluteFilePath(PdfFileNameFor(title));
    // A printer of the system keeps its format; its "Print to File" entry
    // takes the name from the document's name.
    if (m_printer->outputFormat() == QPrinter::PdfFormat)
        m_printer->setOutputFileName(pdf);
    m_printer->setDocName(QFileInfo(pdf).completeBaseName());
    TrackingPause pause(*this);
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        m_pdfFolder = QFileInfo(m_printer->outputFileName()).absolutePath();
    return m_printer.get();
}

void FrameWindow::CommandPrinterSetup()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    DialogScope scope(*this, m_helpContext);
    PrinterSetupDialog dialog(*m_printer, this);
    dialog.exec();
}

void FrameWindow::CommandAbout()
{
    DialogScope scope(*this, m_helpContext);
    AboutDialog dialog(this, DataDirectory());
    dialog.exec();
}

platform::HelpViewer* FrameWindow::HelpWindow() const
{
    // Looks for a viewer without making one: that of the open dialog comes first, then the
    // frame's, which may be null.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) {
        if (auto* inDialog = modal->findChild<platform::HelpViewer*>(QString(), Qt::FindDirectChildrenOnly))
            return inDialog;
    }
    return m_helpViewer;
}

QRect FrameWindow::HelpRoom() const
{
    // The free part of the screen; where the frame reaches further (a frame
    // spanning screens), the area it covers as well.
    return AvailableArea(this).united(frameGeometry());
}

platform::HelpViewer* FrameWindow::EnsureHelpViewer()
{
    // Finds or makes the viewer for the present situation. One made for a dialog is the dialog's
    // child and is not remembered by the frame; the one for the frame is kept in m_helpViewer. An
    // existing viewer is returned where it stands, and only a new one is given a place.
    const QRect screen = HelpRoom();
    // While a dialog is open the viewer belongs to it, so that both stay usable.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* existing = modal->findChild<platform::HelpViewer*>(QString(), Qt::FindDirectChildrenOnly))
            return existing;
        auto* viewer = new platform::HelpViewer(QStringLiteral(":/help"), modal);
        // Closing deletes the viewer, so the next request in the same dialog makes a new one and
        // places it by where the dialog is then.
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        // Beside the dialog, on the side with room for it; below it when
        // neither side has room; over it only when nothing else fits. Beside
        // needs room for the topic list and a readable topic next to it.
        // Sizes are outer sizes: the viewer's title bar and borders will be
        // those of the dialog, which is framed already.
        const QRect box = modal->frameGeometry();
        const QMargins m = FrameMargins(*modal);
        const QSize extra(m.left() + m.right(), m.top() + m.bottom());
        const QSize outer = viewer->size() + extra;
        constexpr int kGap = 8;
        const int narrowest = Scaled(640, this);
        const int lowest = Scaled(300, this);
        // The viewer starts 48 pixels down if its height allows: on a screen 800 high, one of 780
        // starts at 20 and one of 900 at 0.
        const int top = screen.top() + std::min(48, std::max(0, screen.height() - outer.height()));
        // The gap is taken twice, beside the dialog and at the screen's edge. On a screen from 0
        // to 1919 with a dialog from 700 to 1219, right is 1919 - 1219 - 16 = 684 and left is 700
        // - 16 = 684. A tie goes to the right, so if 684 is enough the viewer starts at 1227.
        const int right = screen.right() - box.right() - 2 * kGap;
        const int left = box.left() - screen.left() - 2 * kGap;
        const int below = screen.bottom() - box.bottom() - 2 * kGap;
        QRect place;
        if (std::max(right, left) >= narrowest) {
            const int width = std::min(outer.width(), std::max(right, left));
            const int x = right >= left ? box.right() + kGap : box.left() - kGap - width;
            // QRect's bottom is the last row inside the rectangle, hence the 1 added to get a
            // height.
            place = QRect(x, top, width, std::min(outer.height(), screen.bottom() + 1 - top));
        } else if (below >= lowest) {
            const int height = std::min(outer.height(), below);
            // Centred under the dialog, but not starting left of the screen.
            place = QRect(std::max(screen.left(), box.center().x() - outer.width() / 2), box.bottom() + kGap,
                          outer.width(), height);
        } else {
            place = QRect(std::max(screen.left(), screen.right() - outer.width() - 16), top, outer.width(),
                          outer.height());
        }
        place = KeptInside(place, screen);
        // resize takes the size without borders, so they come off again, with a floor of 200 x 150
        // for very little room. move takes the corner of the outer frame and needs no such
        // correction.
        viewer->resize((place.size() - extra).expandedTo(QSize(200, 150)));
        viewer->move(place.topLeft());
        return viewer;
    }
    // The guarded pointer reads null once the viewer has been deleted, and a new one is made.
    if (platform::HelpViewer* existing = m_helpViewer.data())
        return existing;
    // Without a parent the viewer is a window of its own that need not stay above the frame; the
    // frame's destructor has to delete it.
    auto* viewer = new platform::HelpViewer(QStringLiteral(":/help"));
    viewer->setWindowIcon(windowIcon());
    // Beside the work, at the right of the screen below the menu bar, with
    // its frame (taken to be the frame's own) on the screen.
    const QMargins m = FrameMargins(*this);
    const QSize outer = viewer->size() + QSize(m.left() + m.right(), m.top() + m.bottom());
    const QRect place = KeptInside(QRect(screen.right() - outer.width() - 16, screen.top() + 48, outer.width(),
                                         outer.height()),
                                   screen);
    viewer->resize(place.size() - QSize(m.left() + m.right(), m.top() + m.bottom()));
    viewer->move(place.topLeft());
    m_helpViewer = viewer;
    return viewer;
}

void FrameWindow::KeepHelpOnScreen(platform::HelpViewer& viewer)
{
    KeepWindowInside(viewer, HelpRoom());
}

void FrameWindow::ShowHelpTopic(int context)
{
    platform::HelpViewer* viewer = EnsureHelpViewer();
    viewer->ShowTopic(context);
    // Done on each request, since an existing viewer may have been moved since the last one.
    KeepHelpOnScreen(*viewer);
}

void FrameWindow::CommandHelp(int id)
{
    // Which viewer answers depends on whether a dialog is open at this moment. The topic comes
    // from m_helpContext, which OnActivationChanged sets from the active child.
    platform::HelpViewer* viewer = EnsureHelpViewer();
    switch (id) {
    case cmd::kContextHelp: viewer->ShowTopic(m_helpContext); break;
    case cmd::kHelpContents: viewer->ShowContents(); break;
    case cmd::kHelpSearch:
        viewer->ShowTopic(m_helpContext);
        viewer->ShowSearch();
        break;
    case cmd::kHowToUseHelp: viewer->ShowHowToUse(); break;
    default: break;
    }
    KeepHelpOnScreen(*viewer);
}

} // namespace tarvik::shell

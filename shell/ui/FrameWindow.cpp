#include "shell/ui/FrameWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "platform/qt/HelpViewer.h"
#include "shell/base/CommandIds.h"
#include "shell/base/DesktopStore.h"
#include "shell/base/DialogFit.h"
#include "shell/ui/NormalGeometry.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"
#include "shell/ui/Artwork.h"
#include "shell/ui/LargeTextViewer.h"
#include "shell/ui/MenuTable.h"
#include "shell/ui/ReportWindow.h"
#include "shell/ui/TextFileWindow.h"
#include "shell/ui/Toolbar.h"

namespace tarvik::shell {
namespace {

constexpr int kTimerPeriodMs = 50;

// The shared fonts, at pixel sizes chosen for a 96-dpi screen and grown
// with the screen's resolution (Scaled).
QFont MakeFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString MenuText(const MenuEntry& entry)
{
    QString text = QString::fromLatin1(entry.text.data(), qsizetype(entry.text.size()));
    // Qt shows what follows a tab in the menu's shortcut column without making it a working key;
    // the keys come from BuildAccelerators.
    if (!entry.hint.empty())
        text += QLatin1Char('\t') + QString::fromLatin1(entry.hint.data(), qsizetype(entry.hint.size()));
    return text;
}

} // namespace

FrameWindow::FrameWindow(std::filesystem::path dataDirectory, QWidget* parent)
    : QMainWindow(parent), m_dataDirectory(std::move(dataDirectory)),
      m_textFont(MakeFont(Scaled(13), false)), m_smallTextFont(MakeFont(Scaled(12), false)),
      m_labelFont(MakeFont(Scaled(12), true))
{
    setObjectName(QStringLiteral("Tarvik"));
    setWindowTitle(QStringLiteral("Tarvik v3.0 for Windows"));
    setWindowIcon(WorldIcon());
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiClient"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setBackground(QColor(128, 128, 128));
    // The client area: the toolbar's strip along the top, the MDI client below.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("FrameClient"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mdi);
    setCentralWidget(client);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { OnActivationChanged(); });
    m_state.station.station.location = "qth";
    // StartTimer takes 0 as failure, which is what startTimer returns when it gets no timer.
    m_timerStarter = [this] { return startTimer(kTimerPeriodMs, Qt::PreciseTimer); };
    BuildMenus();
    BuildAccelerators();
    // Installed on the application, so that eventFilter also sees the dialogs' show and key
    // events.
    qApp->installEventFilter(this);
    // The whole screen, as far as the desktop's panels leave it; the title
    // bar and borders are taken off once the window manager has framed it.
    PlaceWindowFrame(*this, AvailableArea(this));
}

FrameWindow::~FrameWindow()
{
    // Taken off first, so that no event reaches eventFilter while the frame is being taken apart.
    qApp->removeEventFilter(this);
    StopTimer();
    // The viewer has no parent to delete it. If it is gone already the pointer is null and this
    // does nothing.
    delete m_helpViewer;
}

void FrameWindow::BuildMenus()
{
    QMenu* top = nullptr;
    // The menu table is a flat list read like brackets: a SubMenu entry opens a level, EndSubMenu
    // closes it, and items go to the innermost open menu. The list has to begin with a TopMenu,
    // since current is null until then, and each EndSubMenu needs its SubMenu, since an empty
    // stack cannot be popped.
    std::vector<QMenu*> stack;
    for (const MenuEntry& entry : MenuTree()) {
        QMenu* current = stack.empty() ? top : stack.back();
        switch (entry.kind) {
        case MenuEntryKind::TopMenu:
            top = menuBar()->addMenu(MenuText(entry));
            stack.clear();
            m_menus.push_back(top);
            break;
        case MenuEntryKind::SubMenu:
            stack.push_back(current->addMenu(MenuText(entry)));
            m_menus.push_back(stack.back());
            break;
        case MenuEntryKind::EndSubMenu:
            stack.pop_back();
            break;
        case MenuEntryKind::Separator:
            current->addSeparator();
            break;
        case MenuEntryKind::Item: {
            QAction* action = current->addAction(MenuText(entry));
            action->setObjectName(QStringLiteral("cmd_%1").arg(entry.command));
            action->setData(entry.command);
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checkedInResource);
            // A check item's mark is set by the command, not by Qt's toggle.
            const int id = entry.command;
            connect(action, &QAction::triggered, this, [this, id, action] {
                // Qt has flipped the mark before triggered arrives. Flipping it back leaves the
                // old mark until RefreshCommandStates sets it from the frame's state.
                if (action->isCheckable())
                    action->setChecked(!action->isChecked());
                ExecuteCommand(id);
            });
            m_actions[id] = action;
            break;
        }
        }
    }
    for (QMenu* menu : m_menus) {
        connect(menu, &QMenu::aboutToShow, this, &FrameWindow::RefreshCommandStates);
        // aboutToHide comes while the menu is still closing, and also when the user moves on to
        // the next menu. The check therefore waits for the event loop and looks whether a popup is
        // still open.
        connect(menu, &QMenu::aboutToHide, this,
                [this] { QTimer::singleShot(0, this, &FrameWindow::CheckMenuPauseEnd); });
    }
    // The MDI child list follows the fixed items of "&Window".
    QMenu* windowMenu = m_menus.empty() ? nullptr : menuBar()->actions().at(kWindowMenuIndex)->menu();
    if (windowMenu) {
        QAction* listStart = windowMenu->addSeparator();
        connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu, listStart] {
            // A copy of the list, so the indexes hold while actions are removed. All actions
            // behind the separator are deleted each time the menu opens, so fixed items have to
            // stand before it.
            const QList<QAction*> actions = windowMenu->actions();
            for (qsizetype i = actions.indexOf(listStart) + 1; i < actions.size(); ++i)
                windowMenu->removeAction(actions[i]), delete actions[i];
            const QList<QMdiSubWindow*> list = m_mdi->subWindowList(QMdiArea::CreationOrder);
            listStart->setVisible(!list.isEmpty());
            int n = 1;
            for (QMdiSubWindow* sub : list) {
                // The number is the access key: the third child, titled CQ.LOG, is listed as "&3
                // CQ.LOG". "[*]" is Qt's placeholder for the modified mark and is not meant to be
                // read.
                QAction* a = windowMenu->addAction(
                    QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle().remove(QStringLiteral("[*]"))));
                a->setCheckable(true);
                a->setChecked(sub == m_mdi->currentSubWindow());
                connect(a, &QAction::triggered, this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
            }
        });
    }
    menuBar()->installEventFilter(this);
}

void FrameWindow::BuildAccelerators()
{
    for (const Accelerator& accel : Accelerators()) {
        auto* shortcut = new QShortcut(accel.key, this);
        // The keys work while the frame is the active window, not in a dialog above it; F1 in
        // dialogs is handled by eventFilter.
        shortcut->setContext(Qt::WindowShortcut);
        const int id = accel.command;
        connect(shortcut, &QShortcut::activated, this, [this, id] { ExecuteCommand(id); });
    }
}

void FrameWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The first time it is shown the window gets its frame: keep the frame,
    // title bar and borders included, where the window was meant to be.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // A maximised or full-screen window gets its place from the window system.
        if (!isMaximized() && !isFullScreen())
            PlaceWhenFramed(*this, frameGeometry());
    }
}

void FrameWindow::Start()
{
    // Item 102 names the default logbook.
    if (QAction* view = CommandAction(cmd::kViewLogbook)) {
        const QString name = QString::fromStdString(m_state.station.qso.logbookFile).toUpper();
        view->setText(QStringLiteral("&View  ") + name + QStringLiteral("   F4"));
    }
    // Restored before the toolbar is made and the commands are refreshed, so that both start from
    // the restored state.
    if (m_desktopStore)
        m_desktopStore->Restore(*this);
    CreateToolbar();
    RefreshCommandStates();
    // If tracking is already paused, the last ResumeTracking starts the timer instead.
    if (m_pauseDepth == 0)
        StartTimer();
}

void FrameWindow::SetDesktopStore(std::unique_ptr<DesktopStore> store)
{
    // Has to be set before Start to be read. Shutdown writes through the same store; without one
    // both steps are left out.
    m_desktopStore = std::move(store);
}

QAction* FrameWindow::CommandAction(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// ---- enabling and dispatch ----

bool FrameWindow::CommandIsEnabled(int id) const
{
    // Tested first, so that not even the active child can enable a callbook command without a
    // callbook.
    if (IsCallbookCommand(id) && !m_state.callbookPresent)
        return false;
    if (BaseChildWindow* child = ActiveChild()) {
        // No answer from the child passes the question on, while false is final even if the frame
        // could carry out the command.
        if (const auto enabled = child->CommandEnabled(id))
            return *enabled;
    }
    // A child command that no active child has answered for stops here; handlers and frame are not
    // asked.
    if (IsChildCommand(id))
        return false;
    // A registered handler comes before the frame's own command of the same id, and counts as
    // enabled if it has no test of its own.
    if (const CommandHandler* handler = m_commands.Find(id))
        return handler->enabled ? handler->enabled() : true;
    // A command that nothing carries out is never offered. Only asking: the
    // frame is not changed when carryOut is false.
    return const_cast<FrameWindow*>(this)->RunFrameCommand(id, false);
}

bool FrameWindow::CommandIsChecked(int id, bool& checked) const
{
    // The result tells whether the command has a mark at all; when it is false, checked is left as
    // it was. The frame's own marks come before those of handlers.
    const auto& prefs = m_state.displayPreferences;
    switch (id) {
    case cmd::kThickTrace: checked = prefs.thickTrace; return true;
    case cmd::kSmallTrace: checked = prefs.smallTrace; return true;
    case cmd::kBigButtons: checked = prefs.bigButtons; return true;
    case cmd::kSmallButtons: checked = !prefs.bigButtons; return true;
    case cmd::kSaveSettingsOnExit: checked = m_state.saveSettingsOnExit; return true;
    default: break;
    }
    if (const CommandHandler* handler = m_commands.Find(id); handler && handler->checked) {
        checked = handler->checked();
        return true;
    }
    return false;
}

void FrameWindow::CreateToolbar()
{
    // A toolbar click is passed on through a zero timer, so the click that asks for the other
    // button set has returned before its toolbar is deleted here.
    delete m_toolbar;
    m_toolbar = new FrameToolbar(
        m_state.displayPreferences.bigButtons, m_textFont,
        [this](int id) { QTimer::singleShot(0, this, [this, id] { ExecuteCommand(id); }); },
        [this](int id) { return CommandIsEnabled(id); },
        [this] { return isActiveWindow(); }, centralWidget());
    // Relies on the constructor having given the central widget a QVBoxLayout; position 0 is above
    // the MDI area.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(0, m_toolbar);
    m_toolbar->show();
}

void FrameWindow::RefreshCommandStates()
{
    if (m_toolbar)
        m_toolbar->RefreshEnabled();
    for (const auto& [id, action] : m_actions) {
        action->setEnabled(CommandIsEnabled(id));
        bool checked = false;
        // Commands without a mark keep what the menu table gave them. setChecked does not send
        // triggered, so refreshing runs no command.
        if (CommandIsChecked(id, checked)) {
            action->setCheckable(true);
            action->setChecked(checked);
        }
    }
}

void FrameWindow::ExecuteCommand(int id)
{
    // Tested here as well as in the menus: accelerators and delayed toolbar clicks can arrive when
    // the command is disabled or the frame has shut down.
    if (m_shutDown || !CommandIsEnabled(id))
        return;
    QPointer<BaseChildWindow> child = ActiveChild();
    bool handled = child && child->HandleCommand(id);
    if (!handled) {
        if (const CommandHandler* handler = m_commands.Find(id); handler && handler->run) {
            const auto run = handler->run; // the handler may replace itself
            run();
            handled = true;
        }
    }
    if (!handled)
        RunFrameCommand(id, true);
    RefreshCommandStates();
}

void FrameWindow::OnActivationChanged()
{
    // currentSubWindow, unlike activeSubWindow, keeps its answer while the application is
    // inactive, so switching to another program does not deactivate the child.
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    auto* now = sub ? qobject_cast<BaseChildWindow*>(sub->widget()) : nullptr;
    if (now == m_activeChild)
        return;
    // The old child is told while it is still the active one. The new one is told only after the
    // active child, map and help context have been switched, so it finds the frame up to date.
    if (m_activeChild)
        m_activeChild->Deactivated();
    m_activeChild = now;
    m_currentMap = (now && now->IsMapWindow()) ? now : nullptr;

    m_helpContext = now ? now->ActiveHelpContext() : help::kFrame;
    if (now)
        now->Activated();
    RefreshCommandStates();
}

BaseChildWindow* FrameWindow::ActiveChild() const
{
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    return sub ? qobject_cast<BaseChildWindow*>(sub->widget()) : nullptr;
}

std::vector<BaseChildWindow*> FrameWindow::ChildWindows() const
{
    std::vector<BaseChildWindow*> out;
    // Creation order does not change with activation, so ticks and closing questions reach the
    // windows in a steady order.
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* child = qobject_cast<BaseChildWindow*>(sub->widget()))
            out.push_back(child);
    }
    return out;
}

QMdiSubWindow* FrameWindow::AddChildWindow(BaseChildWindow* window, bool maximised)
{
    // The pointer is only compared here: when destroyed is sent, the window is no longer a usable
    // BaseChildWindow.
    connect(window, &QObject::destroyed, this, [this, window] {
        if (m_activeChild == window)
            m_activeChild = nullptr;
        if (m_currentMap == window)
            m_currentMap = nullptr;
    });
    // Qt sets this attribute when a size was given explicitly. Attribute and size are read before
    // addSubWindow, which may resize the widget.
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const QSize wanted = window->size();
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    TrackNormalGeometry(sub);
    if (!window->testAttribute(Qt::WA_SetWindowIcon)) {
        const bool text = qobject_cast<TextFileWindow*>(window) || qobject_cast<LargeTextViewer*>(window);
        sub->setWindowIcon(text ? NotesIcon() : WorldIcon());
    }
    // One rule for every new child: it opens maximised when asked to or when
    // the active child is maximised (as MDI children always have), otherwise
    // normal. Either way it first gets its normal size and place, shown with
    // its frame, so that restoring it later gives a usable window; the
    // area's own maximising on activation would skip that step.
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    const bool openMaximised = maximised || (active && active != sub && active->isMaximized());
    const bool dontMaximise = m_mdi->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    // With the sibling back to normal, the new child does not take over its maximised state.
    if (active && active->isMaximized())
        active->showNormal();
    sub->show();
    const QSize area = m_mdi->viewport()->size();
    // The difference is the sub-window's title bar and borders, which count only once it is shown.
    // A window that wants 400 x 300 with margins of 8 x 30 gets 408 x 330, cut to the area if that
    // is smaller.
    const QSize frameMargins = sub->size() - window->size();
    QSize normal = sized ? wanted + frameMargins : sub->size();
    normal = normal.boundedTo(area);
    sub->resize(normal);
    // New windows cascade from the top left corner and stay inside the client area.
    const int step = 24;
    const int count = int(m_mdi->subWindowList().size()) - 1;
    // The number of steps that fit, plus the corner itself, and at least 1 because it is a
    // divisor. In an area of 1000 x 700 a window of 600 x 420 has 400 / 24 = 16 steps across and
    // 280 / 24 = 11 down, so 12 places: with 5 other windows the offset is 120, with 12 it is 0
    // again.
    const int places = std::max(1, std::min((area.width() - sub->width()) / step,
                                           (area.height() - sub->height()) / step) + 1);
    const int offset = (count % places) * step;
    sub->move(offset, offset);
    m_mdi->setActiveSubWindow(sub);
    if (openMaximised)
        sub->showMaximized();
    // Put back only after activating and maximising, so that Qt's own rule does not interfere with
    // either.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, dontMaximise);
    window->setFocus();
    m_mdi->setActiveSubWindow(sub);
    // Does nothing if the activation signal has already brought the fields up to date.
    OnActivationChanged();
    // The sub-window is still being taken out of the area when destroyed is sent; the delayed call
    // sees the area without it.
    connect(sub, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &FrameWindow::OnActivationChanged); });
    return sub;
}

// ---- the timer ----

void FrameWindow::StartTimer()
{
    // Zero stands for no timer, so a running one is not started twice, and none is started after
    // shutdown.
    if (m_timerId != 0 || m_shutDown)
        return;
    for (;;) {
        m_timerId = m_timerStarter ? m_timerStarter() : 0;
        if (m_timerId != 0)
            return;
        // The box belongs to the window with the focus, which may be a dialog above the frame.
        QWidget* owner = QApplication::focusWidget() ? QApplication::focusWidget()->window() : this;
        if (ShowMessage(owner, QStringLiteral("Could not Create Timer"), QStringLiteral("Tarvik"),
                        BoxIcon::Warning, BoxButtons::RetryCancel)
            != BoxResult::Retry) {
            // Posted, because a direct quit has no effect before the event loop runs.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return;
        }
    }
}

void FrameWindow::StopTimer()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void FrameWindow::PauseTracking()
{
    // Pauses nest: of two, only the first stops the timer, and only the second resume starts it
    // again.
    if (m_pauseDepth++ == 0)
        StopTimer();
}

void FrameWindow::ResumeTracking()
{
    // A resume without a pause is ignored, so the depth does not fall below zero.
    if (m_pauseDepth > 0 && --m_pauseDepth == 0)
        StartTimer();
}

void FrameWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    ++m_ticks;
    // Guarded pointers, because one child's tick may delete another child.
    std::vector<QPointer<BaseChildWindow>> children;
    for (BaseChildWindow* child : ChildWindows())
        children.emplace_back(child);
    for (const auto& child : children) {
        // Tested before each child: if a tick pauses tracking, the remaining children are left out
        // of this round.
        if (child && m_timerId != 0)
            child->TimerTick();
    }
}

void FrameWindow::CheckMenuPauseEnd()
{
    // While another menu is open the pause goes on; that menu's closing leads here again.
    if (m_menuPause && !QApplication::activePopupWidget()) {
        m_menuPause = false;
        ResumeTracking();
    }
}

bool FrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == menuBar() && event->type() == QEvent::MouseButtonPress) {
        // A menu opened with the mouse stops the timer until it closes.
        if (!m_menuPause) {
            m_menuPause = true;
            PauseTracking();
        }
        QTimer::singleShot(0, this, &FrameWindow::CheckMenuPauseEnd);
    }
    // Every dialog is wide enough for its whole title; one with nothing to
    // scroll keeps the size its contents need (so no window manager offers
    // to resize or maximise it); the file dialog shows its columns whole.
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && box->isWindow())
            KeepDialogButtonsOnly(*box);
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()
                                                           && !qobject_cast<QMessageBox*>(dialog)) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog))
                FitFileDialog(*files);
            KeepTitleWhole(*dialog);
            if (IsFixedDialog(*dialog)) {
                KeepDialogButtonsOnly(*dialog);
                FixDialogSize(*dialog);
            }
        }
    }
    if (event->type() == QEvent::LayoutRequest) {
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow() && DialogSizeFixed(*dialog))
            QTimer::singleShot(0, dialog, [dialog] { FixDialogSize(*dialog); });
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1
        && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            ExecuteCommand(cmd::kContextHelp);
            return true;
        }
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
        if (modal && watched == target) {
            ExecuteCommand(cmd::kContextHelp);
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- closing ----

bool FrameWindow::AllChildrenAgreeToClose()
{
    // The desk as the user left it, to put back once every window has agreed:
    // bringing a window forward to ask about it changes the stacking, and
    // with a maximised child it makes the asking one the maximised one.
    const QList<QMdiSubWindow*> stacking = m_mdi->subWindowList(QMdiArea::StackingOrder);
    QMdiSubWindow* const active = m_mdi->activeSubWindow();
    QMdiSubWindow* maximised = nullptr;
    for (QMdiSubWindow* sub : stacking)
        if (sub->isMaximized())
            maximised = sub;
    bool asked = false;
    for (BaseChildWindow* child : ChildWindows()) {
        // A window that will ask first comes to the front, so that the user
        // sees which text the question is about (several may be untitled).
        if (child->isWindowModified()) {
            for (QMdiSubWindow* sub : m_mdi->subWindowList())
                if (sub->widget() == child) {
                    m_mdi->setActiveSubWindow(sub);
                    asked = true;
                }
        }
        // The first refusal ends the round and leaves the windows as they are now, with the one
        // last asked about still in front.
        if (!child->CanClose())
            return false;
    }
    if (asked)
        RestoreStacking(stacking, active, maximised);
    return true;
}

void FrameWindow::RestoreStacking(const QList<QMdiSubWindow*>& stacking, QMdiSubWindow* active,
                                  QMdiSubWindow* maximised)
{
    // A window may have gone since the order was saved, so the saved pointers are looked up in
    // this list before they are used.
    const QList<QMdiSubWindow*> now = m_mdi->subWindowList();
    const bool dontMaximise = m_mdi->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    for (QMdiSubWindow* sub : now)
        if (sub != maximised && sub->isMaximized())
            sub->showNormal();
    if (maximised && now.contains(maximised) && !maximised->isMaximized())
        maximised->showMaximized();
    if (active && now.contains(active))
        m_mdi->setActiveSubWindow(active);
    // Qt's stacking order runs from the back to the front, so raising the windows one by one ends
    // with the topmost.
    for (QMdiSubWindow* sub : stacking)
        if (now.contains(sub))
            sub->raise();
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, dontMaximise);
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    if (m_shutDown) {
        event->accept();
        return;
    }
    if (!m_reports.empty()) {
        // A report is being written below us on the stack: stop it first and
        // close once it has returned.
        event->ignore();
        for (ReportHandle* report : m_reports)
            report->Abort();
        // The close starts again from the beginning; if a report has still not returned, it is put
        // off once more.
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    if (!AllChildrenAgreeToClose()) {
        event->ignore();
        return;
    }
    Shutdown();
    event->accept();
}

void FrameWindow::Shutdown()
{
    // The timer is stopped and the flag set before anything can show a box, so that no resume
    // starts the timer again and no command runs.
    StopTimer();
    m_shutDown = true;
    // Written while the child windows still exist, since they are deleted further down. A failure
    // is reported but does not stop the closing.
    if (m_desktopStore && !m_desktopStore->Write(*this)) {
        ShowMessage(this, QStringLiteral("Unable to write desktop file."), QStringLiteral("Disk error"),
                    BoxIcon::Warning, BoxButtons::Ok, true);
    }
    // A counter of 3 removes Calls-1 to Calls-3 in the current directory; a file that is already
    // gone does no harm.
    for (int i = 1; i <= m_state.temporaryFileCounter; ++i)
        QFile::remove(QStringLiteral("Calls-%1").arg(i));
    if (m_helpViewer)
        m_helpViewer->close();
    // The children have agreed to close; they go without asking again.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        delete sub;
}

} // namespace tarvik::shell

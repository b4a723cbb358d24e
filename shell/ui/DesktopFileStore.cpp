#include "shell/ui/DesktopFileStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "shell/base/BaseChildWindow.h"
#include "shell/base/Cp1252.h"
#include "shell/base/DesktopPopup.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"
#include "shell/base/ShellState.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/LargeTextViewer.h"
#include "shell/ui/NormalGeometry.h"
#include "shell/ui/TextFileWindow.h"
#include "stream/FileIO.h"

namespace tarvik::shell {

namespace {

namespace fs = std::filesystem;

QRect ScreenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QMdiSubWindow* SubWindowOf(const BaseChildWindow* window)
{
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}

std::int16_t Clamp16(int value)
{
    return std::int16_t(std::clamp(value, int(INT16_MIN), int(INT16_MAX)));
}

/// The place (the normal one of a maximised or minimised window, which
/// Restore gives back) and the state of a window.
void SetPlace(WindowCommon& c, const QRect& normal, bool minimised, bool maximised)
{
    c.x = Clamp16(normal.x());
    c.y = Clamp16(normal.y());
    c.w = Clamp16(std::max(0, normal.width()));
    c.h = Clamp16(std::max(0, normal.height()));
    if (minimised)
        c.style |= desktop::kStyleMinimised;
    if (maximised)
        c.style |= desktop::kStyleMaximised;
}

WindowCommon CommonOf(const BaseChildWindow& window, int stackingIndex)
{
    WindowCommon c;
    c.creationOrder = std::int16_t(stackingIndex);
    QMdiSubWindow* sub = SubWindowOf(&window);
    SetPlace(c, sub ? NormalGeometry(sub) : window.geometry(), sub && sub->isMinimized(), sub && sub->isMaximized());
    c.title = ToCp1252(window.windowTitle().remove(QStringLiteral("[*]")));
    window.DescribeDesktop(c);
    return c;
}

/// The pop-up windows of the frame that the desktop file keeps, in the
/// order they were opened.
std::vector<std::pair<QWidget*, DesktopPopup*>> PopupsOf(FrameServices& frame)
{
    std::vector<std::pair<QWidget*, DesktopPopup*>> out;
    for (QObject* object : frame.FrameWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        auto* popup = dynamic_cast<DesktopPopup*>(object);
        if (widget && popup && widget->isWindow() && popup->DesktopTypeNumber() != 0)
            out.emplace_back(widget, popup);
    }
    return out;
}

/// A pop-up's record: its place on the screen (client area), its normal
/// place when it is maximised or minimised, and its state.
WindowCommon PopupCommonOf(const QWidget& window, const DesktopPopup& popup, int stackingIndex)
{
    WindowCommon c;
    c.flags = desktop::kFlagCreated;
    c.style = desktop::kStylePopup;
    c.creationOrder = std::int16_t(stackingIndex);
    const bool normal = !window.isMaximized() && !window.isMinimized();
    const QRect r = normal || !window.normalGeometry().isValid() ? window.geometry() : window.normalGeometry();
    SetPlace(c, r, window.isMinimized(), window.isMaximized());
    c.title = ToCp1252(window.windowTitle());
    popup.DescribeDesktop(c);
    return c;
}

FrameRect FrameRectOf(QWidget& frame)
{
    if (frame.isMaximized() || frame.isFullScreen()) {
        const QRect screen = ScreenArea();
        return {0, 0, Clamp16(screen.width()), Clamp16(screen.height())};
    }
    // The outer rectangle: title bar and borders included.
    const QRect outer = frame.frameGeometry();
    return {Clamp16(outer.x()), Clamp16(outer.y()), Clamp16(outer.width()), Clamp16(outer.height())};
}

void ApplyFrameRect(QWidget& frame, const FrameRect& r)
{
    // The outer rectangle as saved, brought onto this screen when it was
    // saved on a larger one; the window manager's frame stays on it too.
    frame.showNormal();
    PlaceWindowFrame(frame, QRect(r.x, r.y, std::max<int>(1, r.w), std::max<int>(1, r.h)));
}

void KeepInsideArea(QMdiSubWindow& sub)
{
    const QRect area = sub.mdiArea()->viewport()->rect();
    // A maximised or minimised child is placed by the area itself.
    if (area.isEmpty() || sub.isMaximized() || sub.isMinimized())
        return;
    const QRect r = sub.geometry();
    const QRect inside = KeptInside(r, area);
    if (inside != r)
        sub.setGeometry(inside);
}

/// Brings restored windows inside the area now and whenever the area
/// changes size in the first moments after start: the window manager frames
/// the frame a little later and takes its title bar and borders off the
/// area. Then it goes.
class KeepInsideWhileSettling : public QObject {
public:
    KeepInsideWhileSettling(QMdiArea& area, std::vector<QPointer<QMdiSubWindow>> subs)
        : QObject(&area), m_subs(std::move(subs))
    {
        area.viewport()->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { Fit(); });
        QTimer::singleShot(kSettlingMs, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] { Fit(); });
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kSettlingMs = 3000;
    void Fit()
    {
        for (const QPointer<QMdiSubWindow>& sub : m_subs)
            if (sub && sub->mdiArea())
                KeepInsideArea(*sub);
    }
    std::vector<QPointer<QMdiSubWindow>> m_subs;
};

void DefaultReport(FrameServices& frame, const QString& message)
{
    ShowMessage(frame.FrameWidget(), message, QStringLiteral("Error"), BoxIcon::Warning, BoxButtons::Ok, true);
}

TextFileWindow* BuildTextWindow(FrameServices& frame, const StoredWindow& stored)
{
    const auto& f = std::any_cast<const TextWindowFields&>(stored.fields);
    const DocumentKind kind = stored.type == desktop::kLogBookView ? DocumentKind::LogBook : DocumentKind(f.kind);
    TextFileWindow* window = nullptr;
    // A logbook comes back as a logbook window, with its entry commands.
    if (auto* program = dynamic_cast<FrameWindow*>(&frame); program && kind == DocumentKind::LogBook) {
        window = qobject_cast<TextFileWindow*>(program->NewLogBookWindow(FromCp1252(f.fileName)));
        // None when the user would not have a logbook started over its backup.
        if (!window)
            return nullptr;
    }
    if (!window)
        window = new TextFileWindow(frame, kind, FromCp1252(f.fileName));
    RestoreUntitledCaption(*window, f.fileName, stored.common.title);
    return window;
}

LargeTextViewer* BuildViewer(FrameServices& frame, const StoredWindow& stored)
{
    const auto& f = std::any_cast<const LargeViewerFields&>(stored.fields);
    QStringList lines;
    lines.reserve(qsizetype(f.lines.size()));
    for (const std::string& line : f.lines)
        lines.push_back(FromCp1252(line));
    auto* viewer = new LargeTextViewer(frame, FromCp1252(f.fileName), DocumentKind(f.kind), std::move(lines),
                                       f.longestLine, f.limit, f.delta);
    return viewer;
}

} // namespace

QString DesktopReadErrorText()
{
    return QStringLiteral("There was an error reading the TARVIK.CFG file. It's advisable to exit Tarvik, "
                          "delete TARVIK.CFG, and then restart the program.");
}

DesktopFileStore::DesktopFileStore() : m_report(DefaultReport) {}

std::vector<std::uint8_t> DesktopFileStore::DesktopBytes(FrameServices& frame)
{
    ShellState& state = frame.State();
    DesktopRegistry& registry = DesktopRegistryOf(frame);
    DesktopHead head;
    head.saveSettingsOnExit = state.saveSettingsOnExit;
    head.frame = FrameRectOf(*frame.FrameWidget());
    head.preferences = state.displayPreferences;
    head.announcements = state.announcements;
    if (registry.currentStations)
        head.stations = registry.currentStations();
    if (state.activeSatellite.has())
        head.activeSatellite = state.activeSatellite.record();

    stream::ByteWriter writer;
    WriteDesktopHead(writer, head);
    if (!state.saveSettingsOnExit)
        return writer.Take();

    std::vector<BaseChildWindow*> windows;
    for (BaseChildWindow* child : frame.ChildWindows())
        if (child->DesktopTypeNumber() != 0)
            windows.push_back(child);
    // The place of each window in the stacking order, bottom first.
    std::vector<QMdiSubWindow*> stacking;
    if (!windows.empty())
        if (QMdiSubWindow* sub = SubWindowOf(windows.front()); sub && sub->mdiArea())
            for (QMdiSubWindow* s : sub->mdiArea()->subWindowList(QMdiArea::StackingOrder))
                stacking.push_back(s);
    // The pop-ups stand above every MDI child: they follow them in the list
    // and in the stacking order.
    const auto popups = PopupsOf(frame);
    writer.WriteI16(std::int16_t(windows.size() + popups.size()));
    for (BaseChildWindow* window : windows) {
        const auto at = std::find(stacking.begin(), stacking.end(), SubWindowOf(window));
        const int order = at == stacking.end() ? 0 : int(at - stacking.begin());
        WriteWindowHead(writer, window->DesktopTypeNumber(), CommonOf(*window, order));
        window->StoreDesktop(writer);
    }
    int order = int(windows.size());
    for (const auto& [widget, popup] : popups) {
        WriteWindowHead(writer, popup->DesktopTypeNumber(), PopupCommonOf(*widget, *popup, order++));
        popup->StoreDesktop(writer);
    }
    return writer.Take();
}

bool DesktopFileStore::Write(FrameServices& frame)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = DesktopBytes(frame);
    } catch (const stream::StreamError&) {
        return false;
    }
    return stream::WriteFileAtomically(frame.DataDirectory() / std::string(kDesktopFileName), bytes);
}

void DesktopFileStore::Restore(FrameServices& frame)
{
    const fs::path file = frame.DataDirectory() / std::string(kDesktopFileName);
    const fs::path reading = frame.DataDirectory() / std::string(kDesktopReadingName);
    std::error_code ec;
    // What a crash left while it was being read is not read again.
    fs::remove(reading, ec);
    if (!fs::is_regular_file(file, ec))
        return;
    fs::rename(file, reading, ec);
    const fs::path source = ec ? file : reading;
    const auto bytes = stream::ReadWholeFile(source);
    if (!bytes) {
        fs::rename(reading, file, ec);
        return;
    }

    for (BaseChildWindow* child : frame.ChildWindows()) {
        if (QMdiSubWindow* sub = SubWindowOf(child))
            delete sub;
        else
            delete child;
    }
    for (const auto& [widget, popup] : PopupsOf(frame))
        delete widget;

    DesktopRegistry& registry = DesktopRegistryOf(frame);
    const DesktopContent content = ReadDesktop(*bytes, registry.Records());
    ShellState& state = frame.State();
    state.saveSettingsOnExit = content.saveSettingsOnExit;
    if (content.frame)
        ApplyFrameRect(*frame.FrameWidget(), *content.frame);
    if (content.preferences)
        state.displayPreferences = *content.preferences;
    if (content.announcements)
        state.announcements = *content.announcements;
    if (content.stationsRead && registry.setCurrentStations)
        registry.setCurrentStations(content.stations);
    if (content.activeRead && content.activeSatellite)
        frame.SetActiveSatellite(*content.activeSatellite);

    bool failed = content.error.has_value();
    struct Created {
        int order;
        QMdiSubWindow* sub;
        BaseChildWindow* window;
        const WindowCommon* common;
    };
    std::vector<Created> created;
    for (const StoredWindow& stored : content.windows) {
        const DesktopRegistry::Builder* build = registry.FindBuilder(stored.type);
        if (!build)
            continue;
        BaseChildWindow* window = nullptr;
        try {
            window = (*build)(frame, stored);
        } catch (const stream::StreamError&) {
            failed = true;
            break;
        }
        if (!window)
            continue; // the toolbar, or a pop-up that opened itself
        // Every window first gets its normal size and place; the states come
        // once all are there, so that Restore gives that place back.
        const WindowCommon& c = stored.common;
        QMdiSubWindow* sub = frame.AddChildWindow(window);
        if (c.w > 0 && c.h > 0)
            sub->setGeometry(c.x, c.y, c.w, c.h);
        created.push_back({c.creationOrder, sub, window, &c});
    }
    // The stacking order of the last run: the top window ends active.
    std::stable_sort(created.begin(), created.end(), [](const Created& a, const Created& b) { return a.order < b.order; });
    for (const Created& c : created)
        c.sub->raise();
    QMdiSubWindow* top = created.empty() ? nullptr : created.back().sub;
    if (top && top->mdiArea())
        top->mdiArea()->setActiveSubWindow(top);
    for (const Created& c : created) {
        if (c.common->style & desktop::kStyleMinimised)
            c.sub->showMinimized();
        else if (c.common->style & desktop::kStyleMaximised)
            c.sub->showMaximized();
    }
    if (top && top->mdiArea() && top->mdiArea()->activeSubWindow() != top)
        top->mdiArea()->setActiveSubWindow(top);
    for (const Created& c : created)
        c.window->RestoreDesktop(*c.common);
    // A desk kept on a larger screen: the frame came in smaller than it was,
    // and its windows come inside the area too, once the frame has its size
    // here. On the same screen every window keeps its place, even one the
    // user left partly outside.
    const bool smallerFrame = content.frame
        && (frame.FrameWidget()->frameGeometry().width() < content.frame->w
            || frame.FrameWidget()->frameGeometry().height() < content.frame->h);
    if (smallerFrame && top && top->mdiArea()) {
        std::vector<QPointer<QMdiSubWindow>> subs;
        for (const Created& c : created)
            subs.emplace_back(c.sub);
        new KeepInsideWhileSettling(*top->mdiArea(), std::move(subs));
    }

    if (failed && m_report)
        m_report(frame, DesktopReadErrorText());
    fs::rename(reading, file, ec);
    fs::remove(reading, ec);
}

void RestoreUntitledCaption(TextFileWindow& window, const std::string& fileName, const std::string& storedTitle)
{
    const QString title = FromCp1252(storedTitle);
    if (fileName.empty() && title != QStringLiteral("(Untitled)"))
        window.SetUntitledCaption(title);
}

void RegisterShellDesktopTypes(FrameServices& frame)
{
    DesktopRegistry& registry = DesktopRegistryOf(frame);
    for (std::uint16_t type : {desktop::kEditWindow, desktop::kFileWindow, desktop::kTextFileWindow,
                               desktop::kLogBookView})
        registry.SetBuilder(type, [](FrameServices& f, const StoredWindow& w) -> BaseChildWindow* {
            return BuildTextWindow(f, w);
        });
    registry.SetBuilder(desktop::kLargeTextViewer, [](FrameServices& f, const StoredWindow& w) -> BaseChildWindow* {
        // A logbook or the prefix table that an earlier version showed in the
        // viewer comes back in its editable window.
        const auto& fields = std::any_cast<const LargeViewerFields&>(w.fields);
        if (OpensAtAnySize(DocumentKind(fields.kind)) && !fields.fileName.empty()) {
            StoredWindow text = w;
            text.type = desktop::kTextFileWindow;
            text.fields = TextWindowFields{0, fields.kind, fields.fileName, {}};
            return BuildTextWindow(f, text);
        }
        return BuildViewer(f, w);
    });
    registry.SetBuilder(desktop::kToolbar, [](FrameServices&, const StoredWindow&) -> BaseChildWindow* {
        return nullptr; // the frame makes its own toolbar
    });
}

void InstallDesktopFile(FrameWindow& frame)
{
    RegisterShellDesktopTypes(frame);
    frame.SetDesktopStore(std::make_unique<DesktopFileStore>());
}

} // namespace tarvik::shell

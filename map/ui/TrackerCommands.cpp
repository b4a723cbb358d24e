#include "map/ui/TrackerCommands.h"

#include <QLocale>
#include <QMdiArea>
#include <algorithm>
#include <QMdiSubWindow>

#include "map/DateStepper.h"
#include "map/ui/DateDialog.h"
#include "map/ui/MapWindow.h"
#include "map/ui/TextPanelView.h"
#include "map/ui/TextTrackerWindow.h"
#include "orbit/ui/SelectionWindowHooks.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"

namespace tarvik::map::ui {

namespace {

// The result is a view into the caller's vector, not a copy, so the vector must stay alive and
// unchanged while it is used. Taking the smaller size keeps first() within range for short lists.
std::span<const orbit::SatelliteRecord> Bounded(const std::vector<orbit::SatelliteRecord>& satellites)
{
    return std::span(satellites).first(std::min(satellites.size(), kSelectionWindowLimit));
}

// Null when the active child is of another kind or there is none. A text tracker passes the cast
// too, being derived from MapWindow.
MapWindow* ActiveMapWindow(shell::FrameServices& frame)
{
    return dynamic_cast<MapWindow*>(frame.ActiveChild());
}

QString Thousands(std::size_t n)
{
    return QLocale(QLocale::English).toString(qulonglong(n));
}

/// Before many windows are opened at once: whether the user wants them.
/// With one window for all, says when only the first kSelectionWindowLimit
/// satellites go into it.
bool AgreeToOpen(shell::FrameServices& frame, std::size_t selected, bool oneWindow, const QString& what)
{
    // One window is never refused: the box only informs, and the answer is true either way.
    if (oneWindow) {
        // What one window holds (the sun, when it is shown, counts too).
        const auto holds = std::size_t(kMapSatelliteLimit);
        const std::size_t shown = std::min(selected, holds);
        if (selected > holds) {
            shell::TrackingPause pause(frame);
            shell::ShowMessage(frame.FrameWidget(),
                               QStringLiteral("Only the first %1 of the %2 selected satellites are shown: one %3 "
                                              "holds at most %1.")
                                   .arg(Thousands(shown), Thousands(selected), what),
                               QStringLiteral("Tarvik"), shell::BoxIcon::Information);
        }
        return true;
    }
    // The count is cut before it is compared and quoted, so the question names the number of
    // windows that would really open.
    const std::size_t shown = std::min(selected, kSelectionWindowLimit);
    // Exactly kAskBeforeOpeningWindows windows still open without a question; one more brings it
    // up.
    if (shown <= kAskBeforeOpeningWindows)
        return true;
    shell::TrackingPause pause(frame);
    QString text = QStringLiteral("This opens %1 windows, one %2 for each selected satellite").arg(Thousands(shown), what);
    if (selected > shown)
        text += QStringLiteral(" (the first %1 of %2)").arg(Thousands(shown), Thousands(selected));
    text += QStringLiteral(". So many windows take a lot of memory and time; \"Show selected sats on one map\" "
                           "puts them into one window.\n\nOpen %1 windows?")
                .arg(Thousands(shown));
    // Any result other than Yes counts as a refusal, and the callers then open nothing.
    return shell::ShowMessage(frame.FrameWidget(), text, QStringLiteral("Tarvik"), shell::BoxIcon::Question,
                              shell::BoxButtons::YesNo)
        == shell::BoxResult::Yes;
}

} // namespace

TextTrackerWindow* OpenTextTracker(shell::FrameServices& frame, std::span<const orbit::SatelliteRecord> satellites)
{
    if (satellites.empty())
        return nullptr;
    auto* window = new TextTrackerWindow(frame, MapResourcesOf(frame), satellites);
    // Wide enough for a readable row; high enough for the header and a few
    // satellites (the window scrolls for more). Sizes for a 96-dpi screen.
    const int rows = int(std::min<std::size_t>(satellites.size(), 6));
    // The scale is read from the window itself, so the window has to be made before its size can
    // be worked out.
    const double scale = window->PixelScale();
    // One satellite gives a height of 60 + 55 * 2 = 170, two give 225, and six or more give 60 +
    // 55 * 7 = 445, all before scaling.
    window->resize(shell::Scaled(760, scale), shell::Scaled(std::clamp(60 + 55 * (rows + 1), 170, 520), scale));
    frame.AddChildWindow(window);
    return window;
}

void OpenSelectedMaps(shell::FrameServices& frame, int projection,
                      const std::vector<orbit::SatelliteRecord>& satellites, bool oneWindow)
{
    // Only 1 to 5 are map projections; 6 is the text tracker's number, and those windows are
    // opened by OpenTextTracker.
    if (projection < 1 || projection > 5 || satellites.empty())
        return;
    if (!AgreeToOpen(frame, satellites.size(), oneWindow, QStringLiteral("map")))
        return;
    MapResources& resources = MapResourcesOf(frame);
    auto open = [&](std::span<const orbit::SatelliteRecord> records) {
        auto* window = new MapWindow(frame, resources, records, ProjectionKind(projection));
        // Sized by the window itself: a map filling the room beside its panel.
        frame.AddChildWindow(window);
    };
    const auto bounded = Bounded(satellites);
    if (oneWindow) {
        open(bounded);
        return;
    }
    // Each span covers one record inside the caller's vector, so no temporary record is involved.
    for (const auto& satellite : bounded)
        open(std::span(&satellite, 1));
}

void OpenSelectedTextTrackers(shell::FrameServices& frame, const std::vector<orbit::SatelliteRecord>& satellites,
                              bool oneWindow)
{
    // The empty test comes first, so that no box appears for a selection with nothing in it.
    if (satellites.empty() || !AgreeToOpen(frame, satellites.size(), oneWindow, QStringLiteral("text tracker")))
        return;
    const auto bounded = Bounded(satellites);
    if (oneWindow) {
        OpenTextTracker(frame, bounded);
        return;
    }
    for (const auto& satellite : bounded)
        OpenTextTracker(frame, std::span(&satellite, 1));
}

MapWindow* LastActiveMap(shell::FrameServices& frame)
{
    // The frame's own current map wins; the history below is searched only when there is none.
    if (auto* current = dynamic_cast<MapWindow*>(frame.CurrentMap()))
        return current;
    // While a dialog has the focus the frame may have no active child: look
    // through the MDI activation history, latest first.
    for (shell::BaseChildWindow* child : frame.ChildWindows()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        // A child that is not inside an MDI area has no activation history to offer.
        if (!sub || !sub->mdiArea())
            continue;
        const auto history = sub->mdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        // Qt lists the most recently activated window last, hence the walk from the end. Text
        // trackers are found as well, and windows of other kinds are passed over.
        for (auto it = history.rbegin(); it != history.rend(); ++it)
            if (auto* map = qobject_cast<MapWindow*>((*it)->widget()))
                return map;
        // One area's list already covers all its windows, so the first child with an area is
        // enough.
        break;
    }
    return nullptr;
}

bool AddSelectedToLastMap(shell::FrameServices& frame, const std::vector<orbit::SatelliteRecord>& satellites)
{
    MapWindow* map = LastActiveMap(frame);
    if (!map)
        return false;
    // Each newcomer is drawn with the others; the map image and its traces stay.
    for (const auto& satellite : Bounded(satellites))
        if (!map->AddSatellite(satellite))
            break;
    return true;
}

bool SetWindowDate(MapWindow& window, const std::function<bool(DateDialog&)>& run)
{
    shell::FrameServices& frame = window.Frame();
    shell::DialogScope scope(frame, frame.HelpContext());
    MapClock& clock = window.Tracker().Clock();
    DateDialog dialog(DateFieldsFromClock(clock.year, clock.month, clock.day, clock.hour, clock.minute, clock.second),
                      frame.FrameWidget());
    const bool ok = run ? run(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    // The dialog's OK takes only valid fields; a driven dialog is held to the same.
    if (const auto wrong = FirstInvalidDateField(dialog.Texts())) {
        shell::ShowMessage(frame.FrameWidget(), shell::FromCp1252(DateFieldProblem(*wrong, dialog.Texts())),
                           QStringLiteral("Enter new date and time"), shell::BoxIcon::Warning);
        return false;
    }
    window.PressButton(kButtonPause);
    const auto values = DateFieldValues(dialog.Texts());
    std::int16_t* fields[kDateFieldCount] = {&clock.year, &clock.month, &clock.day,
                                             &clock.hour, &clock.minute, &clock.second};
    for (int i = 0; i < kDateFieldCount; ++i)
        if (values[std::size_t(i)])
            *fields[i] = std::int16_t(*values[std::size_t(i)]);
    // The instant shown is the whole second typed: the hundredths left from
    // the real-time clock would put the paused state up to a second later.
    clock.hundredths = 0;
    // Countdowns found for the old instant would be wrong for the new one:
    // every search starts again (and waits while the clock is paused).
    for (TrackedSatellite& sat : window.Tracker().Satellites())
        sat.countdownHours = -1;
    window.update();
    return true;
}

void InstallTrackerCommands(shell::FrameServices& frame)
{
    MapResources& resources = MapResourcesOf(frame);
    InstallTextPanel(resources);
    resources.setDate = [](MapWindow& window) { SetWindowDate(window); };

    shell::CommandRegistry& commands = frame.Commands();
    commands.Install(shell::cmd::kTextTracking, {[&frame] {
                                                     if (const orbit::SatelliteRecord* active = frame.ActiveSatellite())
                                                         OpenTextTracker(frame, std::span(active, 1));
                                                 },
                                                 [&frame] { return frame.ActiveSatellite() != nullptr; },
                                                 {}});
    // The active map window or text tracker carries 232 out itself; this is
    // for the frame's menu rule.
    commands.Install(shell::cmd::kSetNewDate, {[&frame] {
                                                   if (MapWindow* window = ActiveMapWindow(frame))
                                                       SetWindowDate(*window);
                                               },
                                               [&frame] { return ActiveMapWindow(frame) != nullptr; },
                                               {}});

    orbit::ui::SelectionWindowHooks& hooks = orbit::ui::SelectionHooks(frame.State());
    hooks.openMaps = [&frame](int projection, const std::vector<orbit::SatelliteRecord>& satellites,
                              bool oneWindow) { OpenSelectedMaps(frame, projection, satellites, oneWindow); };
    hooks.openTextTrackers = [&frame](const std::vector<orbit::SatelliteRecord>& satellites, bool oneWindow) {
        OpenSelectedTextTrackers(frame, satellites, oneWindow);
    };
    hooks.addToMap = [&frame](const std::vector<orbit::SatelliteRecord>& satellites) {
        AddSelectedToLastMap(frame, satellites);
    };
    hooks.hasLastMap = [&frame] { return LastActiveMap(frame) != nullptr; };
    if (!hooks.activeMapStation) {
        hooks.activeMapStation = [&frame]() -> std::optional<orbit::StationInfo> {
            MapWindow* map = ActiveMapWindow(frame);
            if (!map)
                return std::nullopt;
            orbit::StationInfo station = map->Tracker().Qth();
            // A text tracker always looks from the home station.
            if (qobject_cast<TextTrackerWindow*>(map))
                return station;
            const TrackingStation s = map->Tracker().LookoutStation();
            station.SetPosition(s.latitude, s.longitude);
            station.heightM = s.heightM;
            return station;
        };
    }
}

} // namespace tarvik::map::ui

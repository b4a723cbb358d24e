#include "map/ui/MapWindowRecordAccess.h"

#include <QObject>
#include <cmath>

#include "map/ui/MapWindow.h"
#include "map/ui/TextTrackerWindow.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ScreenFit.h"
#include "shell/base/ShellState.h"
#include "stream/ByteWriter.h"

namespace tarvik::map::ui {

namespace {

// RecordExtras has no Q_OBJECT, so a search by type alone would match any QObject child. The name
// is what finds it, and no other direct child of the window may use it.
constexpr const char* kExtrasName = "mapWindowRecordExtras";

/// What a restored window was given beyond what it uses, as a child object.
class RecordExtras : public QObject {
public:
    explicit RecordExtras(QObject* parent) : QObject(parent) { setObjectName(kExtrasName); }
    MapWindowRecord record;
};

// A window that was not restored has no such child and gets the shared defaults, with -1 in every
// countdown hour. The reference to a child's record is good only as long as the window lives.
const MapWindowRecord& ExtrasOf(const MapWindow& window)
{
    static const MapWindowRecord defaults = [] {
        MapWindowRecord r;
        r.landPen = 1;
        r.grid = 1;
        for (auto& hours : r.countdownHours)
            hours = -1;
        return r;
    }();
    const auto* extras = window.findChild<RecordExtras*>(kExtrasName, Qt::FindDirectChildrenOnly);
    return extras ? extras->record : defaults;
}

} // namespace

// Has to agree with the projection stored in the record, since the desktop builder refuses a pair
// that differs.
std::uint16_t MapWindow::DesktopTypeNumber() const
{
    return int(m_tracker.Geometry().projection) == kTextTrackerProjection ? kTextTrackerType : kMapWindowType;
}

void MapWindow::StoreDesktop(stream::ByteWriter& writer) const
{
    // A stored window starts over with a full redraw and every panel line.
    auto& self = const_cast<MapWindow&>(*this);
    self.m_needsFullRedraw = true;
    self.m_forceText = true;
    MapWindowRecordAccess::Store(*this).Store(writer);
}

MapWindowRecord MapWindowRecordAccess::Store(const MapWindow& window)
{
    const MapTracker& tracker = window.m_tracker;
    const MapWindowRecord& extras = ExtrasOf(window);
    // Everything not assigned below keeps its value from the extras, including the satellite and
    // station slots beyond the present counts.
    MapWindowRecord r = extras;
    r.satellites.clear();
    for (const auto& sat : tracker.Satellites())
        r.satellites.push_back(sat.model);
    r.readoutX = std::int16_t(window.m_readoutAt.x());
    r.readoutY = std::int16_t(window.m_readoutAt.y());

    const MapGeometry& g = tracker.Geometry();
    r.SetGeometry(g);
    // Stored as the width on a 96-dpi screen, whatever this screen's is.
    r.textPanelWidth = std::int16_t(std::lround(g.textPanelWidth / window.PixelScale()));
    // The projected centre and the image rectangle are remade by every full
    // redraw; a window not drawn since it was restored keeps the stored ones.
    if (!window.m_mapImage.isNull()) {
        r.projectedCentreX = tracker.ProjectedCentre().x;
        r.projectedCentreY = tracker.ProjectedCentre().y;
        r.imageLeft = 0;
        r.imageTop = 0;
        r.imageRight = std::int16_t(window.m_imageSize.width());
        r.imageBottom = std::int16_t(window.m_imageSize.height());
    }

    r.clock = tracker.Clock();
    const NextPassSearch& search = tracker.Search();
    r.searchYear = std::int16_t(search.time.year);
    // A search time that was never set may have month 0, which is stored as 1.
    r.searchMonth = std::int16_t(std::max<int>(1, search.time.month));
    r.searchDay = std::int16_t(search.time.day);
    r.searchHour = std::int16_t(search.time.hour);
    r.searchMinute = std::int16_t(search.time.minute);
    r.visibleDurationDone = search.durationDone ? 1 : 0;
    r.visibleHours = search.durationHours;
    r.visibleMinutes = search.durationMinutes;

    const auto& sats = tracker.Satellites();
    // The record has a fixed number of slots for countdowns and pixels; satellites beyond them are
    // stored without these values.
    for (std::size_t i = 0; i < sats.size() && i < kRecordSatelliteSlots; ++i) {
        r.countdownHours[i] = sats[i].countdownHours;
        r.countdownMinutes[i] = sats[i].countdownMinutes;
        r.lastPixels[i] = sats[i].last;
    }
    // The record counts from 1 and the tracker from 0: index 0 is stored as 1 and -1 as 0. Apply
    // takes the 1 off again, and the current station is treated alike.
    r.primary = std::int16_t(tracker.Primary() + 1);
    const auto& stations = tracker.Stations();
    for (std::size_t i = 0; i < stations.size() && i < kRecordStationSlots; ++i)
        r.stations[i] = stations[i];
    // Held to the number of slots, so that the range Apply copies ends within the array.
    r.stationCount = std::int16_t(std::min(stations.size(), kRecordStationSlots));
    r.currentStation = std::int16_t(tracker.CurrentStation() + 1);
    return r;
}

// Load runs this once on a new window. It replaces the satellites the constructor made, so the
// steps that depend on them come after the list is rebuilt.
void MapWindowRecordAccess::Apply(MapWindow& window, const MapWindowRecord& record)
{
    MapTracker& tracker = window.m_tracker;
    auto& sats = tracker.Satellites();
    sats.clear();
    for (std::size_t i = 0; i < record.satellites.size(); ++i) {
        // The satellite is constructed from its plain record, then its model is replaced by the
        // stored one.
        sats.emplace_back(record.satellites[i].record());
        sats.back().model = record.satellites[i];
    }
    // SetPrimary restarts the primary's search and forces the next satellite
    // to redraw: the stored countdowns and pixels go in after it.
    tracker.SetPrimary(record.primary - 1);
    for (std::size_t i = 0; i < sats.size(); ++i) {
        sats[i].countdownHours = record.countdownHours[i];
        sats[i].countdownMinutes = record.countdownMinutes[i];
        sats[i].last = record.lastPixels[i];
    }

    auto& stations = tracker.Stations();
    // Needs a stationCount from 0 to the number of slots.
    stations.assign(record.stations.begin(), record.stations.begin() + record.stationCount);
    tracker.SetCurrentStation(record.currentStation - 1);

    MapGeometry& g = tracker.Geometry();
    record.ApplyGeometry(g);
    g.textPanelWidth = shell::Scaled(record.textPanelWidth, window.PixelScale());

    tracker.Clock() = record.clock;
    NextPassSearch& search = tracker.Search();
    // The record goes down to the minute, so the remaining parts of the time start at 0.
    search.time = orbit::CalendarTime{std::uint16_t(record.searchYear), std::uint16_t(record.searchMonth),
                                      std::uint16_t(record.searchDay), std::uint16_t(record.searchHour),
                                      std::uint16_t(record.searchMinute), 0, 0};
    search.durationDone = record.visibleDurationDone != 0;
    search.durationHours = record.visibleHours;
    search.durationMinutes = record.visibleMinutes;

    window.m_readoutAt = QPoint(record.readoutX, record.readoutY);
    window.m_needsFullRedraw = true;
    window.m_forceText = true;

    // The window is the parent and deletes the extras with itself. The satellites are left out
    // because Store writes them from the tracker.
    auto* extras = new RecordExtras(&window);
    extras->record = record;
    extras->record.satellites.clear();
}

MapWindow* MapWindowRecordAccess::Load(shell::FrameServices& frame, MapResources& resources,
                                       const MapWindowRecord& record)
{
    std::vector<orbit::SatelliteRecord> records;
    records.reserve(record.satellites.size());
    for (const auto& model : record.satellites)
        records.push_back(model.record());
    // A restored window says nothing: its projection was announced when it
    // was first opened.
    auto voice = std::exchange(frame.State().voice, nullptr);
    MapWindow* window = nullptr;
    // The projection number alone decides the class; the text tracker's number is not passed on as
    // a ProjectionKind here.
    if (record.projection == kTextTrackerProjection)
        window = new TextTrackerWindow(frame, resources, records);
    else
        window = new MapWindow(frame, resources, records, ProjectionKind(record.projection));
    // The voice goes back as soon as the constructor is done, before the stored state is applied.
    frame.State().voice = std::move(voice);
    Apply(*window, record);
    return window;
}

void MapWindowRecordAccess::DrawIntoMapImage(MapWindow& window, const std::function<void(QPainter&)>& draw)
{
    window.DrawIntoMapImage(draw);
}

MapWindow* LoadMapWindowRecord(shell::FrameServices& frame, stream::ByteReader& reader)
{
    const MapWindowRecord record = MapWindowRecord::Load(reader);
    return MapWindowRecordAccess::Load(frame, MapResourcesOf(frame), record);
}

void RegisterMapDesktopTypes(shell::FrameServices& frame)
{
    shell::DesktopRegistry& registry = shell::DesktopRegistryOf(frame);
    for (std::uint16_t type : {kMapWindowType, kTextTrackerType})
        registry.SetBuilder(type, [](shell::FrameServices& f, const shell::StoredWindow& stored) -> shell::BaseChildWindow* {
            // Fields holding another type make any_cast throw std::bad_any_cast.
            const auto& record = std::any_cast<const MapWindowRecord&>(stored.fields);
            // Projection 6 stored under type 153 is refused, as is another projection under type
            // 163.
            if ((record.projection == kTextTrackerProjection) != (stored.type == kTextTrackerType))
                throw stream::StreamError(0, "projection", "the window type and its projection differ");
            return MapWindowRecordAccess::Load(f, MapResourcesOf(f), record);
        });
    // Both callbacks hold the frame by reference, so the frame has to outlive their use.
    registry.currentStations = [&frame] { return MapResourcesOf(frame).defaultStations; };
    registry.setCurrentStations = [&frame](std::optional<StationSet> set) {
        MapResourcesOf(frame).defaultStations = std::move(set);
    };
}

} // namespace tarvik::map::ui

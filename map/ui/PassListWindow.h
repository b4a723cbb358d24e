#pragma once

// "Upcoming passes": the next passes of some satellites (all of the
// database, chosen ones, or those of a map) over a station, as a table that
// sorts by any column. It follows the clock and the current station of the
// map window it was opened with (real time or a set date), else the PC clock
// and the home station, and the orbit model preference. The row of a pass in
// progress is highlighted and counts down to LOS; a double click opens the
// sky plot of the pass. The search runs on worker threads: a tick only looks
// whether it has finished. Prints and copies like every child window, and
// comes back from the desktop file.

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/PassList.h"
#include "map/PassListRecord.h"
#include "map/ui/MapWindow.h"
#include "orbit/ActiveSatellite.h"
#include "orbit/Sgp4Companion.h"
#include "shell/base/BaseChildWindow.h"

class QLabel;
class QPainter;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;

namespace tarvik::orbit {
class WorkerPool;
}

namespace tarvik::map::ui {

class PassListModel;
class SkyPlotWindow;

/// Room a table cell leaves either side of its text.
inline constexpr int kPassListCellPadding = 6;

class PassListWindow : public shell::BaseChildWindow, public orbit::OrbitModelHolder {
    Q_OBJECT
public:
    /// The satellites of `source` (the sun is left out); `followed`: the map
    /// whose clock and current station the list follows while it is open (for
    /// source Map, the map whose satellites are listed), or null.
    PassListWindow(shell::FrameServices& frame, PassListSource source, std::vector<orbit::SatelliteRecord> satellites,
                   MapWindow* followed, QWidget* parent = nullptr);
    ~PassListWindow() override;

    /// A window as the desktop file keeps it; the database gives the satellites
    /// (by name, or all of them).
    static PassListWindow* Restore(shell::FrameServices& frame, const PassListRecord& record);

    /// Where "now" comes from while no map is followed (UTC from the system
    /// clock by default).
    void SetClock(std::function<UnixSeconds()> clock);
    /// The clock the list follows (the map's while it is open), also for
    /// windows that live longer than the list.
    std::function<UnixSeconds()> Clock() const;
    UnixSeconds Now() const;
    MapWindow* FollowedMap() const { return m_followed; }
    PassListSource Source() const { return m_source; }
    const std::vector<orbit::SatelliteRecord>& Satellites() const { return m_satellites; }
    /// Satellites, station and model of the passes shown.
    const PassListInputs& Inputs() const { return m_table.Inputs(); }

    int MinElevation() const;
    void SetMinElevation(int degrees);
    int LookAheadHours() const;
    void SetLookAheadHours(int hours);
    void SortBy(PassListColumn column, Qt::SortOrder order);

    /// A search is running.
    bool Searching() const { return m_running != nullptr; }
    /// The passes at the clock's instant are known and shown.
    bool UpToDate() const;

    QTableView* Table() const { return m_view; }
    const PassListModel& Model() const { return *m_model; }
    /// The pass shown in a row of the table as sorted.
    const ListedPass& PassAtRow(int row) const;
    bool RowInProgress(int row) const;
    QString CellText(int row, PassListColumn column) const;
    int RowCount() const;
    /// The sky plot of the pass in a row (what a double click opens).
    SkyPlotWindow* OpenSkyPlotOfRow(int row);
    /// Header and rows as shown, tab-separated (the selected rows only when
    /// `selectedOnly` and some are selected).
    QStringList RowsAsText(bool selectedOnly) const;
    QString StatusLine() const;

    // ---- BaseChildWindow ----
    void TimerTick() override;
    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;
    int ActiveHelpContext() const override;
    std::uint16_t DesktopTypeNumber() const override { return kPassListWindowType; }
    void StoreDesktop(stream::ByteWriter& writer) const override;
    void RestoreDesktop(const shell::WindowCommon& common) override;
    QSize sizeHint() const override;

    // ---- OrbitModelHolder ----
    void ReloadOrbitModels(const orbit::SatelliteList& list) override;
    void UseOrbitModel(orbit::OrbitModelKind kind, const orbit::Sgp4Companion& companion) override;

private:
    struct RunningJob;

    void FollowMap(MapWindow* map);
    /// Follows the map of the desktop record once it is there; `last`: it
    /// will not come any more.
    void ResolvePendingFollow(bool last);
    void UpdateTitle();
    orbit::StationInfo CurrentStation() const;
    bool SameSatellitesAsMap(const MapWindow& map) const;
    void CheckInputs();
    void Restart();
    void CollectJob();
    void StartJob(UnixSeconds now);
    void UpdateRows(UnixSeconds now);
    void UpdateStatus(UnixSeconds now);
    void FitStatusColumn();
    void CopyRows();
    void Print();
    int SourceRow(int viewRow) const;
    std::int16_t FollowedIndex() const;

    PassListSource m_source;
    std::vector<orbit::SatelliteRecord> m_satellites;
    QPointer<MapWindow> m_followed;
    bool m_wasFollowing = false;
    int m_pendingFollow = -1;
    std::function<UnixSeconds()> m_clock;
    orbit::OrbitModelKind m_kind;
    orbit::Sgp4Companion m_companion;

    PassTable m_table;
    std::shared_ptr<RunningJob> m_running;
    std::unique_ptr<orbit::WorkerPool> m_pool;
    bool m_failed = false;
    QString m_failure;
    bool m_rowsDirty = true;
    double m_lastSecond = -1e18;
    bool m_columnsSized = false;

    PassListModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QTableView* m_view = nullptr;
    QSpinBox* m_minElevation = nullptr;
    QSpinBox* m_lookAhead = nullptr;
    QLabel* m_status = nullptr;
};

/// Opens the list for some satellites.
PassListWindow* OpenPassList(shell::FrameServices& frame, PassListSource source,
                             std::vector<orbit::SatelliteRecord> satellites, MapWindow* followed);

/// Every satellite of the database but the sun (with the SGP4 terms of the
/// companion file).
std::vector<orbit::SatelliteRecord> DatabaseSatellites(shell::FrameServices& frame);

/// The satellites of a map, the sun left out.
std::vector<orbit::SatelliteRecord> MapSatellites(const MapWindow& map);

} // namespace tarvik::map::ui

#include "map/ui/PassListWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "map/TextPanel.h"
#include "map/ui/MapWindow.h"
#include "map/ui/PassListModel.h"
#include "map/ui/SkyPlotWindow.h"
#include "map/ui/StationControlCommands.h"
#include "orbit/SatelliteList.h"
#include "orbit/SystemClock.h"
#include "orbit/TimeUtil.h"
#include "orbit/WorkerPool.h"
#include "shell/base/CommandIds.h"
#include "shell/core/DesktopFile.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::map::ui {

namespace {

/// Passes over longer ago than this are let go (the table then searches
/// again when the clock goes back that far).
constexpr double kKeepPastSeconds = 3600;

int SearchThreads()
{
    return std::clamp(orbit::AllCoreThreads(), 1, 4);
}

bool SameStation(const orbit::StationInfo& a, const orbit::StationInfo& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude && a.heightM == b.heightM
        && a.timeZoneHours == b.timeZoneHours && a.daylightSaving == b.daylightSaving;
}

std::vector<orbit::SatelliteRecord> WithoutSun(std::vector<orbit::SatelliteRecord> records)
{
    std::erase_if(records, [](const orbit::SatelliteRecord& r) { return r.IsSun(); });
    if (records.size() > kPassListMaxSatellites)
        records.resize(kPassListMaxSatellites);
    return records;
}

} // namespace

struct PassListWindow::RunningJob {
    PassListJob job;
    std::vector<PassListJobPart> parts;
    std::atomic<bool> cancel{false};
};

std::vector<orbit::SatelliteRecord> DatabaseSatellites(shell::FrameServices& frame)
{
    orbit::SatelliteList list = orbit::LoadSatelliteList(orbit::SystemUtcNow().year, frame.DataDirectory());
    orbit::LoadSgp4Companion(list, frame.DataDirectory());
    return WithoutSun({list.begin(), list.end()});
}

std::vector<orbit::SatelliteRecord> MapSatellites(const MapWindow& map)
{
    std::vector<orbit::SatelliteRecord> out;
    for (const TrackedSatellite& s : map.Tracker().Satellites())
        if (!s.IsSun())
            out.push_back(s.model.record());
    return WithoutSun(std::move(out));
}

PassListWindow::PassListWindow(shell::FrameServices& frame, PassListSource source,
                               std::vector<orbit::SatelliteRecord> satellites, MapWindow* followed, QWidget* parent)
    : BaseChildWindow(frame, parent), m_source(source), m_satellites(WithoutSun(std::move(satellites))),
      m_kind(frame.State().orbitModel)
{
    if (m_kind == orbit::OrbitModelKind::Sgp4)
        m_companion = orbit::ReadSgp4CompanionFile(frame.DataDirectory());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto* controls = new QHBoxLayout;
    auto* minLabel = new QLabel(QStringLiteral("Minimum &elevation:"));
    m_minElevation = new QSpinBox;
    m_minElevation->setRange(0, kPassListMinElevationLimit);
    m_minElevation->setSuffix(QString(QChar(0x00B0)));
    minLabel->setBuddy(m_minElevation);
    auto* aheadLabel = new QLabel(QStringLiteral("&Look-ahead:"));
    m_lookAhead = new QSpinBox;
    m_lookAhead->setRange(kPassListLookAheadMin, kPassListLookAheadMax);
    m_lookAhead->setValue(kPassListDefaultLookAhead);
    m_lookAhead->setSuffix(QStringLiteral(" h"));
    aheadLabel->setBuddy(m_lookAhead);
    m_status = new QLabel;
    m_status->setTextInteractionFlags(Qt::NoTextInteraction);
    controls->addWidget(minLabel);
    controls->addWidget(m_minElevation);
    controls->addSpacing(12);
    controls->addWidget(aheadLabel);
    controls->addWidget(m_lookAhead);
    controls->addSpacing(12);
    controls->addWidget(m_status, 1);
    layout->addLayout(controls);

    m_model = new PassListModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(PassListModel::kSortRole);
    m_proxy->setDynamicSortFilter(true);
    m_view = new QTableView;
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(int(PassListColumn::AosUtc), Qt::AscendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setWordWrap(false);
    layout->addWidget(m_view, 1);
    setFocusProxy(m_view);

    connect(m_minElevation, &QSpinBox::valueChanged, this, [this] { m_rowsDirty = true; });
    connect(m_lookAhead, &QSpinBox::valueChanged, this, [this] { m_rowsDirty = true; });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenSkyPlotOfRow(index.row()); });

    FollowMap(followed);
    Restart();
    UpdateStatus(Now());
}

PassListWindow::~PassListWindow()
{
    // The search stops after the satellite it is at; the pool waits for it.
    if (m_running)
        m_running->cancel = true;
}

void PassListWindow::FollowMap(MapWindow* map)
{
    m_followed = map;
    m_wasFollowing = map != nullptr;
    UpdateTitle();
}

void PassListWindow::UpdateTitle()
{
    QString what;
    switch (m_source) {
    case PassListSource::All: what = QStringLiteral("all satellites"); break;
    case PassListSource::Map:
        what = m_followed ? m_followed->windowTitle() : QStringLiteral("%1 satellites of a map").arg(m_satellites.size());
        break;
    case PassListSource::Chosen:
        what = m_satellites.size() == 1 ? shell::FromCp1252(m_satellites.front().name)
                                        : QStringLiteral("%1 satellites").arg(m_satellites.size());
        break;
    }
    setWindowTitle(QStringLiteral("Upcoming passes - ") + what);
}

void PassListWindow::SetClock(std::function<UnixSeconds()> clock)
{
    m_clock = std::move(clock);
    m_rowsDirty = true;
}

std::function<UnixSeconds()> PassListWindow::Clock() const
{
    return [map = m_followed, own = m_clock]() -> UnixSeconds {
        if (map) {
            // A date set in the map keeps its year in two digits.
            orbit::CalendarTime t = map->Tracker().Clock().Time();
            t.year = std::uint16_t(orbit::EpochFullYear(t.year));
            return ToUnixSeconds(t);
        }
        if (own)
            return own();
        return ToUnixSeconds(orbit::SystemUtcNow());
    };
}

UnixSeconds PassListWindow::Now() const
{
    return Clock()();
}

orbit::StationInfo PassListWindow::CurrentStation() const
{
    return m_followed ? CurrentStationOf(*m_followed) : Frame().State().station.station;
}

int PassListWindow::MinElevation() const
{
    return m_minElevation->value();
}

void PassListWindow::SetMinElevation(int degrees)
{
    m_minElevation->setValue(degrees);
}

int PassListWindow::LookAheadHours() const
{
    return m_lookAhead->value();
}

void PassListWindow::SetLookAheadHours(int hours)
{
    m_lookAhead->setValue(hours);
}

void PassListWindow::SortBy(PassListColumn column, Qt::SortOrder order)
{
    m_view->sortByColumn(int(column), order);
}

bool PassListWindow::UpToDate() const
{
    const UnixSeconds now = Now();
    return m_table.Knows(now) && m_table.KnownTo() >= now + LookAheadHours() * 3600.0 && !m_rowsDirty
        && std::floor(now) == m_lastSecond;
}

void PassListWindow::ResolvePendingFollow(bool last)
{
    if (m_pendingFollow < 0)
        return;
    // The index counts the windows the desktop file keeps, in creation order.
    int index = 0;
    for (shell::BaseChildWindow* child : Frame().ChildWindows()) {
        if (child == this || child->DesktopTypeNumber() == 0)
            continue;
        if (index++ == m_pendingFollow) {
            if (auto* map = qobject_cast<MapWindow*>(child))
                FollowMap(map);
            m_pendingFollow = -1;
            return;
        }
    }
    // A map restored after the list is there by the first tick.
    if (last)
        m_pendingFollow = -1;
}

void PassListWindow::RestoreDesktop(const shell::WindowCommon& common)
{
    // Until its map is found the list keeps the title it was stored with.
    if (m_pendingFollow >= 0)
        setWindowTitle(shell::FromCp1252(common.title));
}

bool PassListWindow::SameSatellitesAsMap(const MapWindow& map) const
{
    const auto& onMap = map.Tracker().Satellites();
    if (onMap.size() < m_satellites.size() || onMap.size() > m_satellites.size() + 1)
        return false;
    std::size_t i = 0;
    for (const TrackedSatellite& s : onMap) {
        if (s.IsSun())
            continue;
        if (i >= m_satellites.size() || !(s.model.record() == m_satellites[i]))
            return false;
        ++i;
    }
    return i == m_satellites.size();
}

void PassListWindow::CheckInputs()
{
    if (m_source == PassListSource::Map && m_followed
        && !windowTitle().endsWith(m_followed->windowTitle()))
        UpdateTitle(); // the map's caption names its primary satellite
    bool changed = false;
    if (m_wasFollowing && !m_followed) {
        // The map was closed: the PC clock and the home station from now on.
        m_wasFollowing = false;
        UpdateTitle();
        changed = true;
    }
    MapWindow* map = m_followed.data();
    if (m_source == PassListSource::Map && map && !SameSatellitesAsMap(*map)) {
        m_satellites = MapSatellites(*map);
        UpdateTitle();
        changed = true;
    }
    if (changed || !SameStation(CurrentStation(), m_table.Inputs().station))
        Restart();
}

void PassListWindow::Restart()
{
    if (m_running)
        m_running->cancel = true;
    PassListInputs inputs;
    inputs.station = CurrentStation();
    inputs.model = m_kind;
    inputs.satellites.reserve(m_satellites.size());
    for (const orbit::SatelliteRecord& r : m_satellites)
        inputs.satellites.push_back(m_kind == orbit::OrbitModelKind::Sgp4 ? orbit::WithSgp4Terms(r, m_companion) : r);
    m_table.SetInputs(std::move(inputs));
    m_model->SetFormat({Frame().State().displayPreferences.dayMonthDate, m_table.Inputs().station});
    m_failed = false;
    m_rowsDirty = true;
}

void PassListWindow::CollectJob()
{
    if (!m_running)
        return;
    try {
        if (!m_pool->WaitFor(0))
            return;
    } catch (const std::exception& e) {
        m_failed = true;
        m_failure = QString::fromLocal8Bit(e.what());
        m_running.reset();
        m_rowsDirty = true;
        return;
    }
    m_table.Merge(m_running->job, m_running->parts);
    m_running.reset();
    m_rowsDirty = true;
}

void PassListWindow::StartJob(UnixSeconds now)
{
    if (m_running || m_failed)
        return;
    auto job = m_table.Plan(now, LookAheadHours());
    if (!job)
        return;
    if (!m_pool)
        m_pool = std::make_unique<orbit::WorkerPool>(SearchThreads());
    auto running = std::make_shared<RunningJob>();
    running->job = std::move(*job);
    const int parts = m_pool->size();
    running->parts.resize(std::size_t(parts));
    m_running = running;
    m_pool->Start([running, parts](int part) {
        running->parts[std::size_t(part)] = RunPassListJob(running->job, part, parts, &running->cancel);
    });
}

void PassListWindow::TimerTick()
{
    ResolvePendingFollow(true);
    const UnixSeconds now = Now();
    const bool newSecond = std::floor(now) != m_lastSecond;
    CheckInputs();
    CollectJob();
    StartJob(now);
    if (newSecond || m_rowsDirty)
        UpdateRows(now);
}

void PassListWindow::UpdateRows(UnixSeconds now)
{
    m_rowsDirty = false;
    m_lastSecond = std::floor(now);
    if (m_table.Knows(now)) {
        if (now - m_table.KnownFrom() > 2 * kKeepPastSeconds)
            m_table.Forget(now - kKeepPastSeconds);
        m_model->Show(m_table.Visible(now, LookAheadHours(), MinElevation()), now);
        if (!m_columnsSized && m_model->rowCount() > 0) {
            m_columnsSized = true;
            m_view->resizeColumnsToContents();
            FitStatusColumn();
        }
    } else {
        m_model->Show({}, now);
    }
    UpdateStatus(now);
}

void PassListWindow::FitStatusColumn()
{
    // Sized once from the first rows: wide enough for any countdown to come
    // (a pass in view is bold), so that no status is ever cut short.
    QFont bold = m_view->font();
    bold.setBold(true);
    const int widest = std::max(QFontMetrics(bold).horizontalAdvance(QStringLiteral("in view, LOS in 00:00:00")),
                                QFontMetrics(m_view->font()).horizontalAdvance(
                                    QStringLiteral("AOS in %1:00:00").arg(kPassListLookAheadMax)));
    const int column = int(PassListColumn::Status);
    m_view->setColumnWidth(column, std::max(m_view->columnWidth(column), widest + 2 * kPassListCellPadding));
}

void PassListWindow::UpdateStatus(UnixSeconds now)
{
    const orbit::CalendarTime utc = ToCalendarTime(now);
    const bool dayMonth = Frame().State().displayPreferences.dayMonthDate;
    QString text = QString::fromStdString(PanelDate(utc, dayMonth) + " " + PanelTime(utc)) + QStringLiteral(" UTC");
    text += m_followed ? QStringLiteral(", clock and station of the map \u201C%1\u201D").arg(m_followed->windowTitle())
                       : QStringLiteral(", PC clock, home station");
    if (m_failed)
        text = QStringLiteral("The search failed: ") + m_failure;
    else if (m_table.Inputs().satellites.empty())
        text += QStringLiteral("; no satellites");
    else if (!m_table.Knows(now))
        text += QStringLiteral("; searching...");
    else
        text += QStringLiteral("; %1 passes").arg(m_model->rowCount());
    if (m_status->text() != text)
        m_status->setText(text);
}

QString PassListWindow::StatusLine() const
{
    return m_status->text();
}

int PassListWindow::SourceRow(int viewRow) const
{
    return m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row();
}

int PassListWindow::RowCount() const
{
    return m_proxy->rowCount();
}

const ListedPass& PassListWindow::PassAtRow(int row) const
{
    return m_model->PassAt(SourceRow(row));
}

bool PassListWindow::RowInProgress(int row) const
{
    return m_model->InProgress(SourceRow(row));
}

QString PassListWindow::CellText(int row, PassListColumn column) const
{
    return m_model->Text(SourceRow(row), column);
}

SkyPlotWindow* PassListWindow::OpenSkyPlotOfRow(int row)
{
    if (row < 0 || row >= RowCount())
        return nullptr;
    const ListedPass pass = PassAtRow(row);
    const PassListInputs& inputs = m_table.Inputs();
    if (pass.satelliteIndex >= inputs.satellites.size())
        return nullptr;
    SkyPlotWindow* plot =
        OpenSkyPlot(Frame(), inputs.satellites[pass.satelliteIndex], inputs.station, inputs.model);
    plot->SetClock(Clock());
    plot->ShowPassFrom(pass.aos);
    return plot;
}

QStringList PassListWindow::RowsAsText(bool selectedOnly) const
{
    std::vector<int> rows;
    if (selectedOnly)
        for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
            rows.push_back(index.row());
    if (rows.empty())
        for (int row = 0; row < RowCount(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    QStringList lines, header;
    for (int c = 0; c < kPassListColumnCount; ++c)
        header << PassListModel::HeaderText(PassListColumn(c));
    lines << header.join(QLatin1Char('\t'));
    for (int row : rows) {
        QStringList cells;
        for (int c = 0; c < kPassListColumnCount; ++c)
            cells << CellText(row, PassListColumn(c));
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

void PassListWindow::CopyRows()
{
    // The rows as text (a spreadsheet or an editor takes them) and the window
    // as a picture, like every child window.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* data = new QMimeData;
    data->setText(RowsAsText(true).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QPixmap picture = grab();
    if (!picture.isNull())
        data->setImageData(picture.toImage());
    QApplication::clipboard()->setMimeData(data);
    QApplication::restoreOverrideCursor();
}

bool PassListWindow::HandleCommand(int id)
{
    if (id == shell::cmd::kCopy) {
        CopyRows();
        return true;
    }
    if (id == shell::cmd::kPrint) {
        Print();
        return true;
    }
    return BaseChildWindow::HandleCommand(id);
}

std::optional<bool> PassListWindow::CommandEnabled(int id) const
{
    if (id == shell::cmd::kPrint)
        return true;
    return BaseChildWindow::CommandEnabled(id);
}

int PassListWindow::ActiveHelpContext() const
{
    return shell::help::kUpcomingPasses;
}

QSize PassListWindow::sizeHint() const
{
    return {1150, 440};
}

void PassListWindow::ReloadOrbitModels(const orbit::SatelliteList& list)
{
    if (m_source == PassListSource::All) {
        m_satellites = WithoutSun({list.begin(), list.end()});
    } else if (m_source == PassListSource::Chosen || !m_followed) {
        for (orbit::SatelliteRecord& r : m_satellites)
            if (const auto at = orbit::FindSatellite(list, r.name))
                r = list[*at];
    }
    // A map's satellites come from the map, which reloads its own.
    UpdateTitle();
    Restart();
}

void PassListWindow::UseOrbitModel(orbit::OrbitModelKind kind, const orbit::Sgp4Companion& companion)
{
    m_kind = kind;
    m_companion = companion;
    Restart();
}

std::int16_t PassListWindow::FollowedIndex() const
{
    if (m_pendingFollow >= 0)
        return std::int16_t(m_pendingFollow);
    if (!m_followed)
        return -1;
    int index = 0;
    for (shell::BaseChildWindow* child : Frame().ChildWindows()) {
        if (child->DesktopTypeNumber() == 0)
            continue;
        if (child == m_followed.data())
            return std::int16_t(index);
        ++index;
    }
    return -1;
}

void PassListWindow::StoreDesktop(stream::ByteWriter& writer) const
{
    PassListRecord record;
    record.source = m_source;
    record.followedMap = FollowedIndex();
    record.minElevation = std::int16_t(MinElevation());
    record.lookAheadHours = std::int16_t(LookAheadHours());
    const int column = m_view->horizontalHeader()->sortIndicatorSection();
    record.sortColumn = std::int16_t(column >= 0 && column < kPassListColumnCount ? column : 0);
    record.sortOrder = m_view->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0;
    if (m_source != PassListSource::All)
        for (const orbit::SatelliteRecord& r : m_satellites)
            record.names.push_back(r.name);
    WritePassListRecord(writer, record);
}

PassListWindow* PassListWindow::Restore(shell::FrameServices& frame, const PassListRecord& record)
{
    std::vector<orbit::SatelliteRecord> satellites = DatabaseSatellites(frame);
    if (record.source != PassListSource::All) {
        std::vector<orbit::SatelliteRecord> named;
        for (const std::string& name : record.names) {
            const auto it = std::find_if(satellites.begin(), satellites.end(),
                                         [&](const orbit::SatelliteRecord& r) { return r.name == name; });
            if (it != satellites.end())
                named.push_back(*it);
        }
        satellites = std::move(named);
    }
    auto* window = new PassListWindow(frame, record.source, std::move(satellites), nullptr);
    window->m_pendingFollow = record.followedMap;
    window->ResolvePendingFollow(false);
    window->SetMinElevation(record.minElevation);
    window->SetLookAheadHours(record.lookAheadHours);
    window->SortBy(PassListColumn(record.sortColumn), record.sortOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    return window;
}

PassListWindow* OpenPassList(shell::FrameServices& frame, PassListSource source,
                             std::vector<orbit::SatelliteRecord> satellites, MapWindow* followed)
{
    auto* window = new PassListWindow(frame, source, std::move(satellites), followed);
    frame.AddChildWindow(window);
    window->TimerTick();
    return window;
}

} // namespace tarvik::map::ui

#include "map/ui/TextTrackerWindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "map/ui/PanelPainter.h"
#include "orbit/SystemClock.h"
#include "shell/base/CommandIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ScreenFit.h"

namespace tarvik::map::ui {

QString TextTrackerCaption(std::span<const orbit::SatelliteRecord> satellites)
{
    if (satellites.size() > 1)
        return QStringLiteral("Multi sat text tracker");
    return QStringLiteral("Text tracking: ") + (satellites.empty() ? QString() : shell::FromCp1252(satellites[0].name));
}

TextTrackerWindow::TextTrackerWindow(shell::FrameServices& frame, MapResources& resources,
                                     std::span<const orbit::SatelliteRecord> satellites, QWidget* parent)
    : MapWindow(frame, resources, satellites, ProjectionKind(kTextTrackerProjectionNumber), parent)
{
    setObjectName(kWindowClass);
    // The sun-terminator preference does not apply here: take back the sun
    // the map window added after the given satellites.
    const int given = int(std::min<std::size_t>(satellites.size(), std::size_t(kMapSatelliteLimit)));
    auto& sats = Tracker().Satellites();
    if (int(sats.size()) > given && sats.back().IsSun())
        sats.pop_back();
    setWindowTitle(TextTrackerCaption(satellites));
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setSingleStep(1);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { ForceRedraw(); });
    m_sideScroll = new QScrollBar(Qt::Horizontal, this);
    m_sideScroll->setSingleStep(1);
    m_sideScroll->hide();
    connect(m_sideScroll, &QScrollBar::valueChanged, this, [this] { ForceRedraw(); });
    UpdateScrollRange();
}

int TextTrackerWindow::TableWidth() const
{
    return std::max(0, width() - (m_scroll ? m_scroll->sizeHint().width() : 0));
}

int TextTrackerWindow::TableHeight() const
{
    const bool side = m_sideScroll && !m_sideScroll->isHidden();
    return std::max(0, height() - (side ? m_sideScroll->sizeHint().height() : 0));
}

void TextTrackerWindow::PlaceScrollBars()
{
    if (!m_scroll || !m_sideScroll)
        return;
    const int w = m_scroll->sizeHint().width();
    const int h = m_sideScroll->isHidden() ? 0 : m_sideScroll->sizeHint().height();
    m_scroll->setGeometry(width() - w, 0, w, height() - h);
    if (h > 0)
        m_sideScroll->setGeometry(0, height() - h, width() - w, h);
}

void TextTrackerWindow::UpdateScrollRange()
{
    if (!m_scroll)
        return;
    // Sideways only when the table at its smallest readable font is wider
    // than the window.
    const int wider = m_sheet.ContentWidth() - TableWidth();
    const bool side = m_sideScroll && m_fittedWidth >= 0 && wider > 0;
    if (m_sideScroll && side == m_sideScroll->isHidden()) {
        m_sideScroll->setVisible(side);
        PlaceScrollBars();
        m_force = true;
    }
    if (side) {
        m_sideScroll->setRange(0, (wider + kScrollUnitX - 1) / kScrollUnitX);
        m_sideScroll->setPageStep(std::max(1, TableWidth() / kScrollUnitX));
    }
    // At least the 60 units of the scroller; more when the rows need them.
    const int needed = (m_sheet.ContentHeight(Tracker().Count()) - TableHeight()) / kScrollUnitY + 1;
    m_scroll->setRange(0, std::max(kScrollRangeY, needed));
    m_scroll->setPageStep(std::max(1, TableHeight() / kScrollUnitY));
}

void TextTrackerWindow::ForceRedraw()
{
    // Only the flag changes here: the rows take their new places in the image at the next
    // TimerTick.
    m_force = true;
    update();
}

void TextTrackerWindow::EnsureTable()
{
    // A new width is a new table: the font is fitted again.
    if (m_table.width() != std::max(1, TableWidth()))
        m_force = true;
    if (m_fittedWidth != TableWidth() && m_force) {
        m_sheet.Fit(TableWidth(), TextTrackerSheet::ReadableHeight(PixelScale()));
        m_fittedWidth = TableWidth();
        UpdateScrollRange();
        PlaceScrollBars();
    }
    const QSize size(std::max(1, TableWidth()), std::max(1, TableHeight()));
    if (m_table.size() != size) {
        m_table = QImage(size, QImage::Format_RGB32);
        m_force = true;
    }
}

TrackerCells TextTrackerWindow::CellsOf(int i) const
{
    const MapTracker& tracker = Tracker();
    const TrackedSatellite& sat = tracker.Satellites()[std::size_t(i)];
    // A satellite with no search entry yet is read through a default one instead of past the end
    // of the list.
    const NextPassSearch search = std::size_t(i) < m_searches.size() ? m_searches[std::size_t(i)] : NextPassSearch{};
    const NextPassReadout next =
        ReadNextPass(search, sat.countdownHours, sat.countdownMinutes, tracker.Prefs().nextRise);
    return BuildTrackerCells(sat.Name(), tracker.Clock().Time(), sat.state, next, tracker.Prefs().dayMonthDate);
}

void TextTrackerWindow::SetLocalClock(std::function<orbit::CalendarTime()> clock)
{
    // Copied before the move below, which may leave the argument empty.
    m_localClock = clock;
    MapWindow::SetLocalClock(std::move(clock));
}

orbit::CalendarTime TextTrackerWindow::ReadLocal() const
{
    if (m_localClock)
        return m_localClock();
    return orbit::StationClockNow(Tracker().Qth());
}

void TextTrackerWindow::TimerTick()
{
    EnsureTable();
    MapTracker& tracker = Tracker();
    // Station 1 is the home station, as a map's full redraw makes it; the
    // tracker has no such redraw, and a restored record may hold another.
    tracker.CopyQthToStation1();
    TextTrackerTick(tracker, m_searches, ReadLocal(), Announcer());
    if (tracker.Count() != m_drawnCount) {
        // Satellites were added ("&Add to map"): room for their rows.
        m_drawnCount = tracker.Count();
        UpdateScrollRange();
        m_force = true;
    }

    const bool force = m_force || ForceTextRedraw();
    m_force = false;
    ClearForceTextRedraw();
    const DisplayPreferences& prefs = tracker.Prefs();
    const int offset = (m_scroll ? m_scroll->value() : 0) * kScrollUnitY;
    const int side = m_sideScroll && !m_sideScroll->isHidden() ? m_sideScroll->value() * kScrollUnitX : 0;
    QRegion drawn;
    {
        QPainter painter(&m_table);
        if (force) {
            m_table.fill(ToQColor(prefs.Colour(ColourIndex::TextBackground)));
            m_sheet.Clear();
            drawn += m_sheet.DrawHeader(painter, prefs, offset, side);
        }
        for (int i = 0; i < tracker.Count(); ++i) {
            // Blocks wholly outside the window are left for when they scroll in.
            const QRect block = m_sheet.CellRect(i, TrackerCell::Name).translated(0, -offset);
            if (block.top() > TableHeight() || block.top() + m_sheet.BlockHeight() < 0)
                continue;
            const TrackedSatellite& sat = tracker.Satellites()[std::size_t(i)];
            drawn += m_sheet.DrawRow(painter, i, CellsOf(i), sat.state.elevation >= 0, force, prefs, offset, side);
        }
    }
    if (force)
        update();
    else if (!drawn.isEmpty())
        update(drawn);
}

bool TextTrackerWindow::HandleCommand(int id)
{
    switch (id) {
    case shell::cmd::kZoomIn:
    case shell::cmd::kZoomOut:
    case shell::cmd::kAddTrackingStation:
        return false; // map windows only: they have the mouse handling for it
    default:
        return MapWindow::HandleCommand(id);
    }
}

std::optional<bool> TextTrackerWindow::CommandEnabled(int id) const
{
    switch (id) {
    case shell::cmd::kCopy:
    case shell::cmd::kSetNewDate:
        return true;
    case shell::cmd::kZoomIn:
    case shell::cmd::kZoomOut:
    case shell::cmd::kAddTrackingStation:
    case shell::cmd::kAddToCurrentMap: // a table has no map to add to
        return false;
    default:
        return MapWindow::CommandEnabled(id);
    }
}

void TextTrackerWindow::paintEvent(QPaintEvent* event)
{
    EnsureTable();
    QPainter painter(this);
    painter.fillRect(event->rect(), ToQColor(Tracker().Prefs().Colour(ColourIndex::TextBackground)));
    painter.drawImage(0, 0, m_table);
}

void TextTrackerWindow::resizeEvent(QResizeEvent* event)
{
    BaseChildWindow::resizeEvent(event);
    PlaceScrollBars();
    // The four time-control buttons stay at the top edge.
    for (auto* button : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        button->move(button->x(), shell::Scaled(5, PixelScale()));
    m_force = true;
    EnsureTable();
    UpdateScrollRange();
}

// The empty handlers keep the map's mouse handling out of the table; Qt still counts the events as
// accepted.
void TextTrackerWindow::mousePressEvent(QMouseEvent*) {}
void TextTrackerWindow::mouseMoveEvent(QMouseEvent*) {}
void TextTrackerWindow::mouseReleaseEvent(QMouseEvent*) {}

} // namespace tarvik::map::ui

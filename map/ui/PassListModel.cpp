#include "map/ui/PassListModel.h"

#include <QColor>
#include <QFont>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "map/TextPanel.h"
#include "orbit/SystemClock.h"
#include "shell/base/Cp1252.h"

namespace tarvik::map::ui {

namespace {

using Key = std::pair<std::size_t, UnixSeconds>;

Key KeyOf(const ListedPass& p)
{
    return {p.satelliteIndex, p.aos};
}

QString Degrees(double value)
{
    return QString::number(value, 'f', 1) + QChar(0x00B0);
}

QString Clock(const orbit::CalendarTime& t)
{
    return QString::fromStdString(PanelTime(t));
}

QString DateAndClock(const orbit::CalendarTime& t, bool dayMonth)
{
    return QString::fromStdString(PanelDate(t, dayMonth)) + QLatin1Char(' ') + Clock(t);
}

QString Duration(double seconds)
{
    const long s = std::lround(std::max(seconds, 0.0));
    return QString::asprintf("%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
}

constexpr QChar kUnknown(0x2014); // em dash

bool RightAligned(PassListColumn c)
{
    switch (c) {
    case PassListColumn::AosAzimuth:
    case PassListColumn::MaxElevation:
    case PassListColumn::LosAzimuth:
    case PassListColumn::Duration: return true;
    default: return false;
    }
}

} // namespace

QString CountdownText(double seconds)
{
    const long s = std::max(0L, long(std::ceil(seconds - 1e-9)));
    if (s >= 3600)
        return QString::asprintf("%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return QString::asprintf("%02ld:%02ld", s / 60, s % 60);
}

QString PassStatusText(const ListedPass& pass, UnixSeconds now)
{
    if (now >= pass.aos && now < pass.los)
        return pass.losFound ? QStringLiteral("in view, LOS in ") + CountdownText(pass.los - now)
                             : QStringLiteral("in view");
    return QStringLiteral("AOS in ") + CountdownText(pass.aos - now);
}

const QColor& PassListModel::InProgressColour()
{
    static const QColor colour(200, 240, 200);
    return colour;
}

PassListModel::PassListModel(QObject* parent) : QAbstractTableModel(parent) {}

void PassListModel::SetFormat(const PassTimeFormat& format)
{
    m_format = format;
    if (m_rows.empty())
        return;
    for (Row& row : m_rows)
        row = MakeRow(row.pass);
    SetNow(m_now);
    emit dataChanged(index(0, 0), index(rowCount() - 1, kPassListColumnCount - 1));
}

PassListModel::Row PassListModel::MakeRow(const ListedPass& p) const
{
    Row row;
    row.pass = p;
    const auto at = [](UnixSeconds t) { return ToCalendarTime(t); };
    auto& t = row.texts;
    t[int(PassListColumn::Satellite)] = shell::FromCp1252(p.satellite);
    if (p.riseFound) {
        const orbit::CalendarTime utc = at(p.aos);
        t[int(PassListColumn::AosLocal)] =
            DateAndClock(orbit::StationLocalTime(utc, m_format.station), m_format.dayMonthDate);
        t[int(PassListColumn::AosUtc)] = DateAndClock(utc, m_format.dayMonthDate);
        t[int(PassListColumn::AosAzimuth)] = Degrees(p.aosAzimuth);
    } else {
        t[int(PassListColumn::AosLocal)] = t[int(PassListColumn::AosUtc)] = QStringLiteral("in view");
        t[int(PassListColumn::AosAzimuth)] = kUnknown;
    }
    t[int(PassListColumn::MaxElevation)] = Degrees(p.maxElevation);
    t[int(PassListColumn::MaxTime)] = Clock(at(p.max));
    t[int(PassListColumn::Los)] = p.losFound ? Clock(at(p.los)) : QString(kUnknown);
    t[int(PassListColumn::LosAzimuth)] = p.losFound ? Degrees(p.losAzimuth) : QString(kUnknown);
    t[int(PassListColumn::Duration)] = p.riseFound && p.losFound ? Duration(p.los - p.aos) : QString(kUnknown);
    t[int(PassListColumn::Sunlit)] = p.sunlit ? QStringLiteral("yes") : QStringLiteral("no");
    return row;
}

void PassListModel::Show(const std::vector<const ListedPass*>& passes, UnixSeconds now)
{
    std::set<Key> wanted;
    for (const ListedPass* p : passes)
        wanted.insert(KeyOf(*p));
    // Rows that go, from the end, in runs.
    for (int row = rowCount() - 1; row >= 0;) {
        if (wanted.count(KeyOf(m_rows[std::size_t(row)].pass))) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !wanted.count(KeyOf(m_rows[std::size_t(first - 1)].pass)))
            --first;
        beginRemoveRows({}, first, row);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + row + 1);
        endRemoveRows();
        row = first - 1;
    }
    std::set<Key> shown;
    for (const Row& row : m_rows)
        shown.insert(KeyOf(row.pass));
    std::vector<Row> added;
    for (const ListedPass* p : passes)
        if (!shown.count(KeyOf(*p)))
            added.push_back(MakeRow(*p));
    if (!added.empty()) {
        beginInsertRows({}, rowCount(), rowCount() + int(added.size()) - 1);
        for (Row& row : added)
            m_rows.push_back(std::move(row));
        endInsertRows();
    }
    SetNow(now);
}

void PassListModel::SetNow(UnixSeconds now)
{
    m_now = now;
    int firstChanged = -1, lastChanged = -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        const bool inProgress = now >= row.pass.aos && now < row.pass.los;
        QString status = PassStatusText(row.pass, now);
        if (inProgress == row.inProgress && status == row.status)
            continue;
        if (inProgress != row.inProgress) {
            // The whole row changes colour.
            row.inProgress = inProgress;
            emit dataChanged(index(int(i), 0), index(int(i), kPassListColumnCount - 1));
        }
        row.status = std::move(status);
        if (firstChanged < 0)
            firstChanged = int(i);
        lastChanged = int(i);
    }
    if (firstChanged >= 0)
        emit dataChanged(index(firstChanged, int(PassListColumn::Status)),
                         index(lastChanged, int(PassListColumn::Status)));
}

bool PassListModel::InProgress(int row) const
{
    return m_rows[std::size_t(row)].inProgress;
}

QString PassListModel::Text(int row, PassListColumn column) const
{
    const Row& r = m_rows[std::size_t(row)];
    return column == PassListColumn::Status ? r.status : r.texts[std::size_t(column)];
}

QString PassListModel::HeaderText(PassListColumn column)
{
    switch (column) {
    case PassListColumn::Satellite: return QStringLiteral("Satellite");
    case PassListColumn::AosLocal: return QStringLiteral("AOS (local)");
    case PassListColumn::AosUtc: return QStringLiteral("AOS (UTC)");
    case PassListColumn::AosAzimuth: return QStringLiteral("AOS az");
    case PassListColumn::MaxElevation: return QStringLiteral("Max el");
    case PassListColumn::MaxTime: return QStringLiteral("Max at (UTC)");
    case PassListColumn::Los: return QStringLiteral("LOS (UTC)");
    case PassListColumn::LosAzimuth: return QStringLiteral("LOS az");
    case PassListColumn::Duration: return QStringLiteral("Duration");
    case PassListColumn::Sunlit: return QStringLiteral("Sunlit");
    case PassListColumn::Status: return QStringLiteral("Status");
    }
    return {};
}

int PassListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PassListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kPassListColumnCount;
}

QVariant PassListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    const auto column = PassListColumn(index.column());
    const ListedPass& p = row.pass;
    switch (role) {
    case Qt::DisplayRole: return Text(index.row(), column);
    case Qt::TextAlignmentRole:
        return int((RightAligned(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return row.inProgress ? QVariant(InProgressColour()) : QVariant();
    case Qt::FontRole:
        if (row.inProgress && column == PassListColumn::Status) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case kSortRole:
        switch (column) {
        case PassListColumn::Satellite: return row.texts[0].toLower();
        case PassListColumn::AosLocal:
        case PassListColumn::AosUtc: return p.aos;
        case PassListColumn::AosAzimuth: return p.aosAzimuth;
        case PassListColumn::MaxElevation: return p.maxElevation;
        case PassListColumn::MaxTime: return p.max;
        case PassListColumn::Los: return p.los;
        case PassListColumn::LosAzimuth: return p.losAzimuth;
        case PassListColumn::Duration: return p.los - p.aos;
        case PassListColumn::Sunlit: return p.sunlit ? 1 : 0;
        // Passes in view first, the one that sets soonest on top; then by AOS.
        case PassListColumn::Status: return row.inProgress ? p.los - 1e12 : p.aos;
        }
        return {};
    default: return {};
    }
}

QVariant PassListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kPassListColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return HeaderText(PassListColumn(section));
    if (role == Qt::TextAlignmentRole)
        return int((RightAligned(PassListColumn(section)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

} // namespace tarvik::map::ui

#pragma once

// The rows of the "Upcoming passes" table: one pass each, with its texts made
// once and the status (the countdown to AOS or, during the pass, to LOS)
// made again as the clock runs. Rows that stay keep their place, so that a
// selection stays where it was while passes end and new ones come in.

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

#include "map/PassList.h"
#include "map/PassListRecord.h"

namespace tarvik::map::ui {

/// How times are shown: the panel's date form and the station's zone for the
/// local time.
struct PassTimeFormat {
    bool dayMonthDate = true;
    orbit::StationInfo station;
};

/// "04:12" below an hour, "1:23:45" from an hour on; whole seconds, rounded up.
QString CountdownText(double seconds);
/// "in view, LOS in 04:12", "AOS in 1:23:45".
QString PassStatusText(const ListedPass& pass, UnixSeconds now);

class PassListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// What the sorting compares (a number or a text), per cell.
    static constexpr int kSortRole = Qt::UserRole;
    /// The background of a pass in progress.
    static const QColor& InProgressColour();

    explicit PassListModel(QObject* parent = nullptr);

    void SetFormat(const PassTimeFormat& format);
    /// The rows become these passes, each in its row if it had one; new ones
    /// come after. Then as SetNow.
    void Show(const std::vector<const ListedPass*>& passes, UnixSeconds now);
    /// Status and highlight for the clock at `now`.
    void SetNow(UnixSeconds now);
    UnixSeconds Now() const { return m_now; }

    const ListedPass& PassAt(int row) const { return m_rows[std::size_t(row)].pass; }
    bool InProgress(int row) const;
    /// A cell's text as shown.
    QString Text(int row, PassListColumn column) const;
    static QString HeaderText(PassListColumn column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        ListedPass pass;
        std::array<QString, kPassListColumnCount> texts;
        QString status;
        bool inProgress = false;
    };
    Row MakeRow(const ListedPass& pass) const;

    std::vector<Row> m_rows;
    PassTimeFormat m_format;
    UnixSeconds m_now = 0;
};

} // namespace tarvik::map::ui

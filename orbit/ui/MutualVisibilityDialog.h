#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "map/StationSet.h"
#include "orbit/MutualVisibility.h"
#include "orbit/ui/DialogFrame.h"

class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace tarvik::orbit::ui {

/// A station the other-station list offers: its label and its place
/// (degrees-and-minutes form, as the station files hold it).
struct MutualStationChoice {
    QString label;
    map::StationItem item;
};

/// What the dialog hands back.
struct MutualDialogValues {
    MutualStation other; ///< decimal degrees, name in the Windows character set
    UtcSeconds from = 0;
    double days = 1;
    double minElevation = 0;
};

/// MUTUALDLG ("Mutual visibility"): the other station (one of the tracking
/// stations offered, or a position typed in degrees and minutes), the start
/// (UTC), the days to look ahead and the lowest elevation both stations need.
class MutualVisibilityDialog : public DialogFrame {
    Q_OBJECT
public:
    MutualVisibilityDialog(QWidget* parent, const QString& satelliteName, std::vector<MutualStationChoice> stations,
                           UtcSeconds now);

    /// The values, or the message that says what is wrong with them.
    std::optional<MutualDialogValues> Values(QString* problem = nullptr) const;

    /// Takes the station of list entry `index` (0 is the typed position).
    void ChooseStation(int index);

    void accept() override;

private:
    std::vector<MutualStationChoice> m_stations;
    QComboBox* m_station = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QLineEdit* m_height = nullptr;
    QDateTimeEdit* m_start = nullptr;
    QSpinBox* m_days = nullptr;
    QDoubleSpinBox* m_minElevation = nullptr;
};

/// The tracking stations to offer: those of the current set, then those of
/// every set of the station file (labelled with their set), one entry per
/// name and place.
std::vector<MutualStationChoice> MutualStationChoices(const std::optional<map::StationSet>& current,
                                                      const map::StationSetList* file);

} // namespace tarvik::orbit::ui

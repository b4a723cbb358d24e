#pragma once

// "Add LOGBOOK entry" (LOGADDDATADLG): the QSO's fields pre-filled from the
// DX gathering and the settings, with what the station knows about the call
// and "Sho&w on Map".

#include <QDialog>
#include <QPointer>
#include <array>

#include "logbook/EntryState.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;

namespace tarvik::logbook::ui {

enum LogEntryControl {
    kNameId = 101, kQthId = 103, kFrequencyId = 104, kModeId = 105, kRstInId = 106, kRstOutId = 107,
    kDateId = 108, kTimeId = 109, kQslInId = 110, kQslOutId = 111, kNotesId = 112, kCallId = 113,
    kDaylightId = 114, kLastHeardId = 134, kAzimuthId = 135, kDistanceId = 136, kCountryLastHeardId = 137,
    kShowOnMapId = 158, kSatelliteQsoId = 160, kSatelliteNameId = 161, kDownlinkId = 162,
};

class LogEntryDialog : public QDialog {
    Q_OBJECT
public:
    LogEntryDialog(const EntryState& state, QWidget* parent = nullptr);

    /// The state with the texts as edited.
    EntryState State() const;

signals:
    void showOnMapRequested();

private:
    EntryState m_state;
    QLineEdit *m_call = nullptr, *m_name = nullptr, *m_qth = nullptr, *m_notes = nullptr;
    std::array<QComboBox*, 8> m_lists{};
    QCheckBox* m_daylight = nullptr;
    QCheckBox* m_satellite = nullptr;
    QLineEdit *m_satelliteName = nullptr, *m_downlink = nullptr;
};

} // namespace tarvik::logbook::ui

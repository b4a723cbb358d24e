#pragma once

// "Station control" (STATIONCONTROLDLG): the rotator and radio of the station,
// their Hamlib models and ports, the rotator's range and park position, the
// tracking rules and the transponder frequencies, with Connect, Disconnect and
// Park. OK keeps the settings in TARVIK.INI; control goes on after the dialog
// closes, following the window's primary satellite.

#include <QDialog>

#include "map/StationControlSettings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace tarvik::map::ui {

/// Control numbers of the dialog.
enum StationControlControl {
    kRotatorModelId = 101, kRotatorPortId, kAzimuthMinId, kAzimuthMaxId, kElevationMaxId, kParkAzimuthId,
    kParkElevationId, kRotatorStepId, kMinElevationId,
    kRadioModelId = 121, kRadioPortId, kDownlinkId, kUplinkId, kDownlinkModeId, kUplinkModeId, kInvertingId,
    kConnectId = 141, kDisconnectId, kParkId, kStatusId = 150,
};

class StationControlDialog : public QDialog {
    Q_OBJECT
public:
    /// `beaconMHz` and `transponderMode` describe the satellite (shown, and
    /// the downlink's default when the settings have none).
    StationControlDialog(const StationControlSettings& settings, double beaconMHz, const QString& satellite,
                         QWidget* parent = nullptr);

    StationControlSettings Settings() const;
    void SetStatus(const QString& text);

signals:
    void connectRequested();
    void disconnectRequested();
    void parkRequested();
    void helpRequested();

private:
    QComboBox* m_rotatorModel = nullptr;
    QLineEdit* m_rotatorPort = nullptr;
    QDoubleSpinBox *m_azMin = nullptr, *m_azMax = nullptr, *m_elMax = nullptr, *m_parkAz = nullptr,
                   *m_parkEl = nullptr, *m_step = nullptr, *m_minEl = nullptr;
    QComboBox* m_radioModel = nullptr;
    QLineEdit* m_radioPort = nullptr;
    QDoubleSpinBox *m_downlink = nullptr, *m_uplink = nullptr;
    QLineEdit *m_downMode = nullptr, *m_upMode = nullptr;
    QCheckBox* m_inverting = nullptr;
    QLabel* m_status = nullptr;
    StationControlSettings m_base;
};

} // namespace tarvik::map::ui

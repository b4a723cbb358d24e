#pragma once

// "Station control" (STATIONCONTROLDLG): the rotator and radio of the station,
// their Hamlib models and ports, the rotator's range, speed and park position,
// the tracking rules and the frequencies of the window's primary satellite
// (typed, or taken from one of its transmitters), with Connect, Disconnect
// and Park. OK keeps the settings in TARVIK.INI (the
// frequencies as that satellite's own); control goes on after the dialog
// closes, following the primary satellite.

#include <QDialog>
#include <QLabel>
#include <string>

#include "map/StationControlSettings.h"
#include "orbit/Transmitters.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace tarvik::orbit {
struct SatelliteRecord;
}

namespace tarvik::map::ui {

/// A label of one line: a text too long for it is cut with "…" and shown
/// whole as the tooltip, so that a long message never moves the buttons.
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void SetFullText(const QString& text);
    const QString& FullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();
    QString m_full;
};

/// Control numbers of the dialog.
enum StationControlControl {
    kRotatorModelId = 101, kRotatorPortId, kAzimuthMinId, kAzimuthMaxId, kElevationMaxId, kParkAzimuthId,
    kParkElevationId, kRotatorStepId, kMinElevationId, kRotatorSpeedId,
    kRadioModelId = 121, kRadioPortId, kDownlinkId, kUplinkId, kDownlinkModeId, kUplinkModeId, kInvertingId,
    kTransmitterId,
    kConnectId = 141, kDisconnectId, kParkId, kStatusId = 150,
};

class StationControlDialog : public QDialog {
    Q_OBJECT
public:
    /// `satellite` is the one whose frequencies the radio fields show: its
    /// own entry of the settings, or else its main downlink (the settings'
    /// mainDownlinks), or else its beacon as the downlink. `transmitters` are
    /// its transmitters, offered to fill the fields from.
    StationControlDialog(const StationControlSettings& settings, const orbit::SatelliteRecord& satellite,
                         const std::vector<orbit::Transmitter>& transmitters = {}, QWidget* parent = nullptr);

    /// The settings as the dialog shows them; the satellite's radio entry is
    /// set when it has one or the fields differ from its beacon.
    StationControlSettings Settings() const;
    void SetStatus(const QString& text, bool failure = false);
    const OneLineLabel& Status() const { return *m_status; }

signals:
    void connectRequested();
    void disconnectRequested();
    void parkRequested();
    void helpRequested();

private:
    QComboBox* m_rotatorModel = nullptr;
    QLineEdit* m_rotatorPort = nullptr;
    QDoubleSpinBox *m_azMin = nullptr, *m_azMax = nullptr, *m_elMax = nullptr, *m_parkAz = nullptr,
                   *m_parkEl = nullptr, *m_step = nullptr, *m_minEl = nullptr, *m_speed = nullptr;
    QComboBox* m_radioModel = nullptr;
    QLineEdit* m_radioPort = nullptr;
    QDoubleSpinBox *m_downlink = nullptr, *m_uplink = nullptr;
    QLineEdit *m_downMode = nullptr, *m_upMode = nullptr;
    QCheckBox* m_inverting = nullptr;
    QComboBox* m_transmitter = nullptr; ///< item 0: the fields as they are; item k: transmitter k
    OneLineLabel* m_status = nullptr;
    StationControlSettings m_base;
    std::string m_satellite; ///< the database name
    SatelliteRadio m_fallback; ///< what the satellite gets without its own entry
    std::vector<orbit::Transmitter> m_transmitters;

    void ShowRadio(const SatelliteRadio& radio);
};

} // namespace tarvik::map::ui

#pragma once

// Live station control: follows the primary satellite of one map window,
// points the rotator by its pass plan and keeps the radio on the Doppler-
// corrected frequencies. Hamlib's calls, which block while a device answers,
// run on a thread of their own (StationLink); the controller only decides
// what to send and when. A lost connection is shown in the window's panel
// and retried every few seconds.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <optional>

#include "map/StationControl.h"
#include "map/StationControlSettings.h"
#include "platform/radio/HamlibLink.h"

namespace tarvik::map::ui {

class MapWindow;

/// The devices, on the link thread. Every slot is called through a queued
/// connection; each answers with status().
class StationLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void Open(int rotatorModel, QString rotatorPort, double azMin, double azMax, double elMin, double elMax,
              int radioModel, QString radioPort, QString downMode, QString upMode);
    void Close();
    void Point(double azimuth, double elevation);
    void Park();
    void Tune(double downlinkHz, double uplinkHz);

signals:
    /// `ok` false: the message says what failed; the link is then closed and
    /// waits for the next Open.
    void Status(bool rotatorOk, bool radioOk, QString message);

private:
    void Report(const QString& message);

    platform::RotatorLink m_rotator;
    platform::RadioLink m_radio;
    bool m_wantRotator = false, m_wantRadio = false;
    bool m_rotatorOk = false, m_radioOk = false;
};

class StationController : public QObject {
    Q_OBJECT
public:
    explicit StationController(QObject* parent = nullptr);
    ~StationController() override;

    /// Starts (or restarts) control for a window with these settings.
    void Connect(MapWindow& window, const StationControlSettings& settings);
    void Disconnect();
    void ParkNow();
    bool Connected() const { return m_window != nullptr; }
    MapWindow* Window() const { return m_window; }
    const StationControlSettings& Settings() const { return m_settings; }

    /// One line for the window's panel: what is being tracked or what failed.
    QString StatusLine() const { return m_status; }
    /// The last targets sent (for the panel and tests).
    std::optional<RotatorCommand> LastPointed() const { return m_lastPointed; }
    std::optional<RadioCommand> LastTuned() const { return m_lastTuned; }

    /// One control step now (the timer calls it every 250 ms).
    void Step();

signals:
    void StatusChanged(QString line);

private:
    void OnLinkStatus(bool rotatorOk, bool radioOk, const QString& message);
    void OpenLink();
    double WallSeconds() const { return m_wall.elapsed() / 1000.0; }

    QThread m_thread;
    StationLink* m_link = nullptr;
    QTimer m_timer;
    QElapsedTimer m_wall;
    QPointer<MapWindow> m_window;
    StationControlSettings m_settings;
    std::optional<PassTrack> m_pass;
    RotatorPlan m_plan;
    std::string m_planSatellite;
    bool m_parked = true;
    bool m_linkUp = false;
    double m_lastRetry = -1e9;
    std::optional<RotatorCommand> m_lastPointed; ///< time in wall seconds
    std::optional<RadioCommand> m_lastTuned;     ///< time in wall seconds
    QString m_status;
};

} // namespace tarvik::map::ui

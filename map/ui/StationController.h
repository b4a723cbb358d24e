#pragma once

// Live station control: follows the primary satellite of one map window,
// points the rotator by its pass plan and keeps the radio on the Doppler-
// corrected frequencies. What to send and when is the session's
// (map/StationControlSession); the rotator and the radio each have a worker
// of their own (platform/radio/DeviceChannels), so that neither the window
// nor the other device waits for a device that is slow or hangs. A device that
// cannot connect or is lost is shown in the window's panel and opened again
// after 5 seconds, then less often (at most once a minute) while it keeps
// failing; a call that runs longer than kCallLimitSeconds is cut short
// (network ports) and reported. At exit the controller waits at most a
// second for the devices and leaves a call that is still blocked behind.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "map/StationControl.h"
#include "map/StationControlSession.h"
#include "map/StationControlSettings.h"
#include "platform/radio/DeviceChannels.h"

namespace tarvik::map::ui {

class MapWindow;

class StationController : public QObject {
    Q_OBJECT
public:
    /// A device call that takes longer is cut short and reported.
    static constexpr double kCallLimitSeconds = 10;
    /// The first wait before a failed device is opened again, and the longest.
    static constexpr double kFirstRetrySeconds = 5;
    static constexpr double kLongestRetrySeconds = 60;

    explicit StationController(QObject* parent = nullptr);
    /// Shutdown(platform::DeviceWorker::kExitWait).
    ~StationController() override;

    /// Starts (or restarts) control for a window with these settings. A
    /// device whose model and port stay as they were keeps its link.
    void Connect(MapWindow& window, const StationControlSettings& settings);
    void Disconnect();
    void ParkNow();
    bool Connected() const;
    MapWindow* Window() const;
    const StationControlSettings& Settings() const { return m_settings; }

    /// One line for the window's panel and the dialog: what is being tracked,
    /// or what failed.
    QString StatusLine() const { return m_status; }
    /// The line tells of a device that failed (shown in red).
    bool StatusIsFailure() const { return m_failure; }
    /// The last targets sent (times in wall seconds).
    std::optional<RotatorCommand> LastPointed() const;
    std::optional<RadioCommand> LastTuned() const;
    /// The satellite the radio was last tuned for and its last downlink and
    /// uplink in Hz as set on the radio (0 when not tuned): for the log.
    TunedSatellite Tuned() const;
    const StationControlSession* Session() const { return m_session ? &*m_session : nullptr; }
    /// Neither device has a call running or waiting (tests wait for it).
    bool DevicesIdle() const { return (!m_rotator || m_rotator->Idle()) && (!m_radio || m_radio->Idle()); }

    /// One control step now (the timer calls it every 250 ms).
    void Step();

    /// The steady clock (seconds) that paces the commands and the retries;
    /// a monotonic clock unless a test sets its own.
    void SetWallClock(std::function<double()> clock) { m_wall = std::move(clock); }

    /// Ends control of the devices: closes them and waits at most `wait` for
    /// both workers; a call still blocked then is left behind. Nothing is
    /// sent after it.
    void Shutdown(std::chrono::milliseconds wait);

signals:
    void StatusChanged(QString line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// A device's retry state.
    struct Retry {
        bool wasOpen = false;
        bool wasOpening = false;
        bool interrupted = false;
        double at = 0;
        double wait = kFirstRetrySeconds;
    };
    template <typename Channel>
    QString Watch(Channel& channel, Retry& retry, const char* name, bool& lost, double wall);
    void SetStatus(const QString& line, bool failure);
    void WatchWindow(MapWindow* window);

    QTimer m_timer;
    std::function<double()> m_wall;
    QPointer<MapWindow> m_window;
    StationControlSettings m_settings;
    std::optional<StationControlSession> m_session;
    std::unique_ptr<platform::RotatorChannel> m_rotator;
    std::unique_ptr<platform::RadioChannel> m_radio;
    Retry m_rotatorRetry, m_radioRetry;
    bool m_shutDown = false;
    QString m_status;
    bool m_failure = false;
};

} // namespace tarvik::map::ui

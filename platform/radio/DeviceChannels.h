#pragma once

// The rotator and the radio of a station, each on a worker of its own
// (DeviceWorker): opening, commands and closing run there, and what happened
// is kept in a report that the controller reads when it likes, from any
// thread. A command that fails closes the link; the controller opens it again.
// A newer position (or frequency) replaces one still waiting, so a device that
// was held up gets the latest one only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/radio/DeviceWorker.h"

namespace tarvik::platform {

/// A device as the controller sees it.
struct DeviceReport {
    bool opening = false;    ///< an open is waiting or running
    bool open = false;
    bool everOpened = false; ///< the link has been open since it was configured
    std::string error;       ///< why the last open or command failed, one line; empty: fine
    double busySeconds = 0;  ///< how long the call now running has taken; 0: none runs
    std::uint64_t commands = 0; ///< commands carried out since the link was configured
};

struct RotatorConfig {
    int model = 0; ///< Hamlib's model number; 0 = no rotator
    std::string port;
    double azimuthMin = 0, azimuthMax = 360, elevationMin = 0, elevationMax = 90;
};

struct RadioConfig {
    int model = 0; ///< 0 = no radio
    std::string port;
};

class RotatorChannel {
public:
    RotatorChannel();
    ~RotatorChannel();
    RotatorChannel(const RotatorChannel&) = delete;
    RotatorChannel& operator=(const RotatorChannel&) = delete;

    /// A new device: what waits is dropped, the link is closed and opened
    /// with the new settings.
    void Configure(const RotatorConfig& config);
    const RotatorConfig& Config() const { return m_config; }
    /// Opens the configured device (again); ignored while an open is waiting
    /// or running, or without a device.
    void Open();
    void Point(double azimuth, double elevation);
    void Park();
    /// Drops what waits and closes the link.
    void Close();

    DeviceReport Report() const;
    /// Nothing runs and nothing waits on the worker.
    bool Idle() const { return m_worker->Idle(); }
    /// Cuts a call that has run too long short (network ports only).
    bool Interrupt();
    /// At exit: closes the link and ends the worker, waiting at most `wait`;
    /// false when it was left behind in a call. Stop(0) on both channels and
    /// then Stop(wait) on each waits for both at once. Nothing may be sent
    /// after it.
    bool Stop(std::chrono::milliseconds wait);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<DeviceWorker> m_worker;
    RotatorConfig m_config;
    bool m_stopping = false;
};

class RadioChannel {
public:
    RadioChannel();
    ~RadioChannel();
    RadioChannel(const RadioChannel&) = delete;
    RadioChannel& operator=(const RadioChannel&) = delete;

    void Configure(const RadioConfig& config);
    const RadioConfig& Config() const { return m_config; }
    void Open();
    /// The modes by Hamlib's names (empty leaves one as it is); they are set
    /// again after every open.
    void SetModes(const std::string& downlinkMode, const std::string& uplinkMode);
    void Tune(double downlinkHz, double uplinkHz);
    void Close();

    DeviceReport Report() const;
    bool Idle() const { return m_worker->Idle(); }
    bool Interrupt();
    bool Stop(std::chrono::milliseconds wait);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<DeviceWorker> m_worker;
    RadioConfig m_config;
    bool m_stopping = false;
};

} // namespace tarvik::platform

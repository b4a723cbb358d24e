#pragma once

// Rotators and radios: every model Hamlib knows, and the dummies, through
// Hamlib; Hamlib's network models, which talk to a running rotctld or
// rigctld ("host:port"), through our own bounded client (DaemonClient), so
// that nothing a network peer sends reaches Hamlib's readers. Calls block
// while the device answers, so the program makes them on a thread of their
// own (DeviceWorker). Each read waits at most kDeviceTimeoutMs (Hamlib tries
// a command once more; a daemon's command fails at once and the link is
// opened again); a call on a network port can be cut short from another
// thread with Interrupt(). Errors come back as one line of text for the user.

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/radio/DaemonClient.h"

struct s_rot;
struct s_rig;

namespace tarvik::platform {

struct DeviceModel {
    int number = 0;
    std::string name; ///< "Manufacturer Model"
};

/// The models Hamlib offers, sorted by name.
std::vector<DeviceModel> RotatorModels();
std::vector<DeviceModel> RadioModels();

/// Hamlib's model numbers of the dummies and the network clients.
int DummyRotatorModel();
int NetworkRotatorModel();
int DummyRadioModel();
int NetworkRadioModel();

/// The longest wait for one answer of a device (a model whose own timeout is
/// shorter keeps it), and the most repeats of a command that got none.
inline constexpr int kDeviceTimeoutMs = 1500;
inline constexpr int kDeviceRetries = 1;

/// Hamlib's error text as one line: its trailing line breaks and any control
/// characters become single blanks.
std::string OneLine(const std::string& text);

class RotatorLink {
public:
    RotatorLink() = default;
    ~RotatorLink();
    RotatorLink(const RotatorLink&) = delete;
    RotatorLink& operator=(const RotatorLink&) = delete;

    /// Opens a model on a port (a device, or host:port for the network
    /// model; empty = the model's default) with the given range. Empty text
    /// on success, else why not.
    std::string Open(int model, const std::string& port, double azMin, double azMax, double elMin, double elMax);
    void Close();
    bool IsOpen() const { return m_rot != nullptr || m_daemon.IsOpen(); }

    std::string SetPosition(double azimuth, double elevation);
    /// Where the rotator reports it points; nothing with `error` set on failure.
    std::optional<std::pair<double, double>> Position(std::string* error = nullptr);
    std::string Park();

    /// From any thread: ends the call now running (Open or a command) on a
    /// network port by shutting its socket, so that it fails at once. Does
    /// nothing for other ports (a serial device's reads end by their timeout)
    /// or when no call runs. True when a socket was shut.
    bool Interrupt();

private:
    std::string Send(const std::string& command);

    s_rot* m_rot = nullptr;
    std::mutex m_mutex;       ///< guards m_active against Interrupt()
    s_rot* m_active = nullptr;///< the handle being opened or open
    DaemonClient m_daemon{std::chrono::milliseconds(kDeviceTimeoutMs)}; ///< the network model
    double m_azMin = 0, m_azMax = 0, m_elMin = 0, m_elMax = 0;          ///< the network model's range
};

class RadioLink {
public:
    RadioLink() = default;
    ~RadioLink();
    RadioLink(const RadioLink&) = delete;
    RadioLink& operator=(const RadioLink&) = delete;

    std::string Open(int model, const std::string& port);
    void Close();
    bool IsOpen() const { return m_rig != nullptr || m_daemon.IsOpen(); }

    /// The receive frequency, and the transmit frequency as split (0 = none).
    std::string SetFrequencies(double downlinkHz, double uplinkHz);
    /// Modes by Hamlib's names ("USB", "FM", ...); empty leaves a mode alone.
    std::string SetModes(const std::string& downlinkMode, const std::string& uplinkMode);
    std::optional<double> Frequency(std::string* error = nullptr);

    /// As RotatorLink::Interrupt.
    bool Interrupt();

private:
    std::string Send(const std::string& command, const char* what);

    s_rig* m_rig = nullptr;
    bool m_split = false;
    std::mutex m_mutex;
    s_rig* m_active = nullptr;
    DaemonClient m_daemon{std::chrono::milliseconds(kDeviceTimeoutMs)};
    std::string m_vfo; ///< " currVFO" when rigctld wants a VFO in each command, else empty
};

} // namespace tarvik::platform

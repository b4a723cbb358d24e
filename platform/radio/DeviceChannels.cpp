#include "platform/radio/DeviceChannels.h"

#include <mutex>

#include "platform/radio/HamlibLink.h"

namespace tarvik::platform {

namespace {

// The worker's slots: the link's life first, then the radio's modes, then
// the newest position or frequency.
constexpr int kLifeSlot = 0;
constexpr int kModeSlot = 1;
constexpr int kCommandSlot = 2;

/// The report and its guard, shared by both channels' states.
struct Reported {
    mutable std::mutex mutex;
    DeviceReport report;

    void Opened(const std::string& why)
    {
        std::lock_guard lock(mutex);
        report.opening = false;
        report.open = why.empty();
        report.everOpened = report.everOpened || report.open;
        report.error = why;
    }
    void Done(const std::string& why)
    {
        std::lock_guard lock(mutex);
        if (why.empty()) {
            ++report.commands;
            return;
        }
        report.open = false;
        report.error = why;
    }
    void Closed()
    {
        std::lock_guard lock(mutex);
        report.open = false;
        report.opening = false;
    }
    /// True when an open may be queued (and marks it queued).
    bool StartOpening()
    {
        std::lock_guard lock(mutex);
        if (report.opening)
            return false;
        report.opening = true;
        return true;
    }
    DeviceReport Copy() const
    {
        std::lock_guard lock(mutex);
        return report;
    }
};

} // namespace

// ---- rotator ----

struct RotatorChannel::State : Reported {
    RotatorLink link;
    RotatorConfig config;
};

RotatorChannel::RotatorChannel()
    : m_state(std::make_shared<State>()), m_worker(std::make_unique<DeviceWorker>("rotator"))
{
}

RotatorChannel::~RotatorChannel()
{
    if (!m_stopping)
        Stop(DeviceWorker::kExitWait);
}

void RotatorChannel::Configure(const RotatorConfig& config)
{
    // The old link closes on its own worker once its call returns; the new
    // one starts clean, so a device that hangs keeps nothing of the new one.
    auto old = m_state;
    m_worker->Stop(std::chrono::milliseconds(0), [old] {
        old->link.Close();
        old->Closed();
    });
    m_config = config;
    m_state = std::make_shared<State>();
    m_state->config = config;
    m_worker = std::make_unique<DeviceWorker>("rotator");
    Open();
}

void RotatorChannel::Open()
{
    if (m_config.model == 0 || !m_state->StartOpening())
        return;
    m_worker->Post(kLifeSlot, [s = m_state] {
        const RotatorConfig& c = s->config;
        s->Opened(s->link.Open(c.model, c.port, c.azimuthMin, c.azimuthMax, c.elevationMin, c.elevationMax));
    });
}

void RotatorChannel::Point(double azimuth, double elevation)
{
    m_worker->Post(kCommandSlot, [s = m_state, azimuth, elevation] {
        if (!s->link.IsOpen())
            return;
        const std::string why = s->link.SetPosition(azimuth, elevation);
        if (!why.empty())
            s->link.Close();
        s->Done(why);
    });
}

void RotatorChannel::Park()
{
    m_worker->Post(kCommandSlot, [s = m_state] {
        if (!s->link.IsOpen())
            return;
        const std::string why = s->link.Park();
        if (!why.empty())
            s->link.Close();
        s->Done(why);
    });
}

void RotatorChannel::Close()
{
    m_worker->Clear();
    m_worker->Post(kLifeSlot, [s = m_state] {
        s->link.Close();
        s->Closed();
    });
}

DeviceReport RotatorChannel::Report() const
{
    DeviceReport r = m_state->Copy();
    r.busySeconds = m_worker->BusySeconds();
    return r;
}

bool RotatorChannel::Interrupt()
{
    return m_state->link.Interrupt();
}

bool RotatorChannel::Stop(std::chrono::milliseconds wait)
{
    m_stopping = true;
    // A call blocked on a network peer is cut short at once; one on another
    // port is waited for at most `wait`, then left behind.
    m_state->link.Interrupt();
    return m_worker->Stop(wait, [s = m_state] { s->link.Close(); });
}

// ---- radio ----

struct RadioChannel::State : Reported {
    RadioLink link;
    RadioConfig config;
    std::mutex modeMutex;
    std::string downlinkMode, uplinkMode;

    std::string SetModes()
    {
        std::string down, up;
        {
            std::lock_guard lock(modeMutex);
            down = downlinkMode;
            up = uplinkMode;
        }
        return down.empty() && up.empty() ? std::string() : link.SetModes(down, up);
    }
};

RadioChannel::RadioChannel()
    : m_state(std::make_shared<State>()), m_worker(std::make_unique<DeviceWorker>("radio"))
{
}

RadioChannel::~RadioChannel()
{
    if (!m_stopping)
        Stop(DeviceWorker::kExitWait);
}

void RadioChannel::Configure(const RadioConfig& config)
{
    auto old = m_state;
    m_worker->Stop(std::chrono::milliseconds(0), [old] {
        old->link.Close();
        old->Closed();
    });
    std::string down, up;
    {
        std::lock_guard lock(old->modeMutex);
        down = old->downlinkMode;
        up = old->uplinkMode;
    }
    m_config = config;
    m_state = std::make_shared<State>();
    m_state->config = config;
    m_state->downlinkMode = down;
    m_state->uplinkMode = up;
    m_worker = std::make_unique<DeviceWorker>("radio");
    Open();
}

void RadioChannel::Open()
{
    if (m_config.model == 0 || !m_state->StartOpening())
        return;
    m_worker->Post(kLifeSlot, [s = m_state] {
        std::string why = s->link.Open(s->config.model, s->config.port);
        if (why.empty()) {
            why = s->SetModes();
            if (!why.empty())
                s->link.Close();
        }
        s->Opened(why);
    });
}

void RadioChannel::SetModes(const std::string& downlinkMode, const std::string& uplinkMode)
{
    {
        std::lock_guard lock(m_state->modeMutex);
        if (m_state->downlinkMode == downlinkMode && m_state->uplinkMode == uplinkMode)
            return;
        m_state->downlinkMode = downlinkMode;
        m_state->uplinkMode = uplinkMode;
    }
    m_worker->Post(kModeSlot, [s = m_state] {
        if (!s->link.IsOpen())
            return; // the next open sets them
        const std::string why = s->SetModes();
        if (!why.empty())
            s->link.Close();
        s->Done(why);
    });
}

void RadioChannel::Tune(double downlinkHz, double uplinkHz)
{
    m_worker->Post(kCommandSlot, [s = m_state, downlinkHz, uplinkHz] {
        if (!s->link.IsOpen())
            return;
        const std::string why = s->link.SetFrequencies(downlinkHz, uplinkHz);
        if (!why.empty())
            s->link.Close();
        s->Done(why);
    });
}

void RadioChannel::Close()
{
    m_worker->Clear();
    m_worker->Post(kLifeSlot, [s = m_state] {
        s->link.Close();
        s->Closed();
    });
}

DeviceReport RadioChannel::Report() const
{
    DeviceReport r = m_state->Copy();
    r.busySeconds = m_worker->BusySeconds();
    return r;
}

bool RadioChannel::Interrupt()
{
    return m_state->link.Interrupt();
}

bool RadioChannel::Stop(std::chrono::milliseconds wait)
{
    m_stopping = true;
    m_state->link.Interrupt();
    return m_worker->Stop(wait, [s = m_state] { s->link.Close(); });
}

} // namespace tarvik::platform

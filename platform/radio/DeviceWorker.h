#pragma once

// One device's calls on a thread of their own, one at a time, so that a
// device that is slow or hangs holds up nothing else: not the window, not the
// other device. A call waits in a slot; a newer call for the same slot
// replaces the one still waiting there, so a device that was held up gets the
// latest command, not a queue of old ones. Slots run in their order (the lower
// first), so an open runs before the position that follows it.
//
// Stop() never waits longer than it is told: a thread still inside a call
// then is left behind, with everything its calls use kept alive until that
// call returns (or the process ends).

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tarvik::platform {

class DeviceWorker {
public:
    using Job = std::function<void()>;
    static constexpr int kSlots = 4;

    /// Starts the thread; `name` names it for debuggers (at most 15 characters kept).
    explicit DeviceWorker(const std::string& name);
    /// Stop(kExitWait) unless Stop() was called.
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    static constexpr std::chrono::milliseconds kExitWait{1000};

    /// Queues `job` in slot 0..kSlots-1, replacing a job waiting there.
    /// Ignored after Stop().
    void Post(int slot, Job job);
    /// Drops every waiting job (the running one goes on).
    void Clear();

    /// Seconds the running job has taken so far; 0 when none runs.
    double BusySeconds() const;
    /// No job runs and none waits.
    bool Idle() const;

    /// Ends the thread: waiting jobs are dropped, `last` (when given) runs
    /// after the running job, then the thread ends. Waits at most `wait`;
    /// true when the thread has ended, false when it was left behind in a call.
    /// A later call only waits again (its `last` is not used).
    bool Stop(std::chrono::milliseconds wait, Job last = {});

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_stopped = false;
};

} // namespace tarvik::platform

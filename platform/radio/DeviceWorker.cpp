#include "platform/radio/DeviceWorker.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace tarvik::platform {

struct DeviceWorker::Shared {
    std::mutex mutex;
    std::condition_variable wake;     ///< a job was posted, or stop
    std::condition_variable finished; ///< the thread has ended
    std::array<Job, kSlots> slots;
    Job last;
    bool stopping = false;
    bool ended = false;
    bool running = false;
    std::chrono::steady_clock::time_point started;

    void Run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] {
                if (stopping)
                    return true;
                for (const Job& j : slots)
                    if (j)
                        return true;
                return false;
            });
            Job job;
            if (stopping) {
                job = std::move(last);
                last = nullptr;
            } else {
                for (Job& j : slots) {
                    if (j) {
                        job = std::move(j);
                        j = nullptr;
                        break;
                    }
                }
            }
            if (job) {
                running = true;
                started = std::chrono::steady_clock::now();
                lock.unlock();
                job();
                job = nullptr; // what the job holds goes before the lock is taken again
                lock.lock();
                running = false;
            }
            if (stopping && !last)
                break;
        }
        ended = true;
        finished.notify_all();
    }
};

DeviceWorker::DeviceWorker(const std::string& name) : m_shared(std::make_shared<Shared>())
{
    // The thread holds the shared part, so that a thread left behind by
    // Stop() still has its queue when its call returns.
    std::thread thread([shared = m_shared] { shared->Run(); });
    pthread_setname_np(thread.native_handle(), name.substr(0, 15).c_str());
    thread.detach();
}

DeviceWorker::~DeviceWorker()
{
    // After Stop() the thread has ended or was left behind on purpose.
    if (!m_stopped)
        Stop(kExitWait);
}

void DeviceWorker::Post(int slot, Job job)
{
    if (slot < 0 || slot >= kSlots)
        return;
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->stopping)
        return;
    m_shared->slots[std::size_t(slot)] = std::move(job);
    m_shared->wake.notify_one();
}

void DeviceWorker::Clear()
{
    std::array<Job, kSlots> dropped;
    {
        std::lock_guard lock(m_shared->mutex);
        dropped.swap(m_shared->slots);
    }
}

double DeviceWorker::BusySeconds() const
{
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->running)
        return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_shared->started).count();
}

bool DeviceWorker::Idle() const
{
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->running)
        return false;
    for (const Job& j : m_shared->slots)
        if (j)
            return false;
    return true;
}

bool DeviceWorker::Stop(std::chrono::milliseconds wait, Job last)
{
    std::array<Job, kSlots> dropped;
    std::unique_lock lock(m_shared->mutex);
    if (!m_stopped) {
        m_stopped = true;
        dropped.swap(m_shared->slots);
        m_shared->last = std::move(last);
        m_shared->stopping = true;
        m_shared->wake.notify_one();
    }
    return m_shared->finished.wait_for(lock, wait, [this] { return m_shared->ended; });
}

} // namespace tarvik::platform

/*
 * Runs one job at a time on a fixed set of threads. Start stores the job, sets m_running to the
 * thread count and raises the generation; each thread then calls the job once and counts m_running
 * down, and the last one wakes whoever waits on m_done. The mutex guards this shared state, but
 * the job itself runs outside it.
 */
#include "orbit/WorkerPool.h"

#include <algorithm>
#include <chrono>

namespace tarvik::orbit {

int AllCoreThreads()
{
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool(int threads)
{
    const int count = std::max(threads, 1);
    m_threads.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this, i] { Run(i); });
}

WorkerPool::~WorkerPool()
{
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_running == 0; });
        m_quit = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerPool::Start(std::function<void(int)> job)
{
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_running == 0; });
        m_job = std::move(job);
        m_running = size();
        ++m_generation;
    }
    m_wake.notify_all();
}

bool WorkerPool::WaitFor(int milliseconds)
{
    {
        std::unique_lock lock(m_mutex);
        if (!m_done.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_running == 0; }))
            return false;
    }
    RethrowFailure();
    return true;
}

void WorkerPool::Wait()
{
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_running == 0; });
    }
    RethrowFailure();
}

void WorkerPool::RethrowFailure()
{
    std::exception_ptr failure;
    {
        std::lock_guard lock(m_mutex);
        // The swap empties m_failure, so one failure is thrown only once.
        std::swap(failure, m_failure);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void WorkerPool::Run(int number)
{
    unsigned long seen = 0;
    for (;;) {
        std::function<void(int)>* job = nullptr;
        {
            std::unique_lock lock(m_mutex);
            // Comparing generations means a thread not yet waiting when Start notifies still finds
            // the job, and runs it only once.
            m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
            if (m_quit)
                return;
            seen = m_generation;
            // Used without the lock below; Start replaces m_job only after m_running is 0.
            job = &m_job;
        }
        try {
            (*job)(number);
        } catch (...) {
            std::lock_guard lock(m_mutex);
            // Only the first exception is kept.
            if (!m_failure)
                m_failure = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            if (--m_running == 0)
                m_done.notify_all();
        }
    }
}

} // namespace tarvik::orbit

#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvik::orbit {

/// The number of threads "all cores" stands for: the hardware's count, at
/// least 1.
int AllCoreThreads();

/// A few threads that run one job at a time, each thread calling it with its
/// own number. The caller starts a job and waits for it in slices, so that it
/// can keep a window answering between them.
class WorkerPool {
public:
    /// Starts `threads` (at least 1) threads that wait for a job.
    explicit WorkerPool(int threads);
    /// Waits for the running job and ends the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(m_threads.size()); }

    /// Every thread calls job(threadNumber) once. The previous job must be done.
    void Start(std::function<void(int)> job);
    /// Waits at most `milliseconds` for the job; true once every thread is done
    /// with it. An exception thrown by the job is thrown here, once all are done.
    bool WaitFor(int milliseconds);
    /// Waits until the job is done (exceptions as for WaitFor).
    void Wait();

private:
    void Run(int number);
    void RethrowFailure();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void(int)> m_job;
    unsigned long m_generation = 0;
    int m_running = 0;
    bool m_quit = false;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

} // namespace tarvik::orbit

#pragma once
// The process's pool of worker threads for background actions (file reads, list parsing, checks).
// Jobs must not touch engine objects or Lua; they work on plain data.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Kiv {

class ThreadPool {
public:
    explicit ThreadPool(unsigned threads);
    // Stops taking jobs, lets the running ones end, drops the queued ones and joins the threads.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The shared pool, made on first use (at least 2 and at most 8 threads).
    static ThreadPool& Shared();

    // Queues a job; an exception that escapes it is logged and dropped (callers that need the
    // error use WaitForActionComplete, which keeps it).
    void Queue(std::function<void()> job);
    unsigned size() const { return unsigned(_threads.size()); }

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace Kiv

/*
 * Workers share one locked queue and take jobs from its front, so jobs start in queue order but
 * may finish in any order. Each worker sleeps on the condition variable until a job arrives or the
 * stop flag is set. That flag is never cleared, and a worker that sees it exits before looking for
 * another job.
 */
#include "util/ThreadPool.h"

#include <algorithm>

#include "util/Debugger.h"

namespace Kiv {

ThreadPool::ThreadPool(unsigned threads) {
    threads = std::max(1u, threads);
    _threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) _threads.emplace_back([this] { Run(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    for (auto& t : _threads) t.join();
}

ThreadPool& ThreadPool::Shared() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 2.
    static ThreadPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    return pool;
}

void ThreadPool::Queue(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) return;
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void ThreadPool::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // The lock is released here, so other workers can go on and the job itself may call Queue.
        try {
            job();
        } catch (const std::exception& e) {
            Debugger::LogException(e);
        } catch (...) {
            Debugger::LogException("unknown exception in a pool job", "");
        }
    }
}

}  // namespace Kiv

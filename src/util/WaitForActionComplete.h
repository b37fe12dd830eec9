#pragma once
// Runs one action on the thread pool; a routine waits on it once per frame (keepWaiting) and then
// reads `error`: the exception the action ended with, never lost, or null after success.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/Routine.h"

namespace Kiv {

class WaitForActionComplete {
public:
    explicit WaitForActionComplete(std::function<void()> action);

    // True until the action has ended (normally or with an exception).
    bool keepWaiting() const { return !_state->isDone.load(std::memory_order_acquire); }
    bool isDone() const { return !keepWaiting(); }

    // What a routine waits on: `co_await wait.Until();` resumes in the first frame after the end.
    Engine::WaitUntil Until() const {
        return {[state = _state] { return state->isDone.load(std::memory_order_acquire); }};
    }

    // Meaningful once keepWaiting() is false.
    std::exception_ptr error() const;
    void set_error(std::exception_ptr e);
    // Raises the action's exception in the waiter, if it ended with one.
    void RethrowIfFailed() const;

private:
    struct State {
        std::exception_ptr error;
        std::atomic<bool> isDone{false};
    };
    // Shared with the pool job, so the wait object may go away while its action still runs.
    std::shared_ptr<State> _state;
};

}  // namespace Kiv

#include "util/WaitForActionComplete.h"

#include "util/ThreadPool.h"

namespace Kiv {

WaitForActionComplete::WaitForActionComplete(std::function<void()> action)
    : _state(std::make_shared<State>()) {
    ThreadPool::Shared().Queue([state = _state, action = std::move(action)] {
        try {
            if (action) action();
        } catch (...) {
            state->error = std::current_exception();
        }
        // The error is written first; the release store publishes it with the done flag.
        state->isDone.store(true, std::memory_order_release);
    });
}

std::exception_ptr WaitForActionComplete::error() const {
    if (keepWaiting()) return nullptr;
    return _state->error;
}

void WaitForActionComplete::set_error(std::exception_ptr e) {
    if (keepWaiting()) return;  // the pool thread still owns the field
    _state->error = std::move(e);
}

void WaitForActionComplete::RethrowIfFailed() const {
    if (auto e = error()) std::rethrow_exception(e);
}

}  // namespace Kiv

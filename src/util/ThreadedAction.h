#pragma once
// A background action on the thread pool with a done flag and a routine that waits for it. The
// action's exception is kept (error()), never lost.
#include <exception>
#include <functional>

#include "engine/core/Routine.h"
#include "util/WaitForActionComplete.h"

namespace Kiv {

class ThreadedAction {
public:
    explicit ThreadedAction(std::function<void()> action) : _wait(std::move(action)) {}

    // True once the action has ended, normally or with an exception.
    bool isDone() const { return _wait.isDone(); }
    std::exception_ptr error() const { return _wait.error(); }

    // Yields one frame at a time until the action has ended; it may outlive this object.
    Engine::Routine WaitForComplete() const;

private:
    WaitForActionComplete _wait;
};

}  // namespace Kiv

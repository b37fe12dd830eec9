/*
 * Stores completion callbacks until Complete runs them, in the order they were added. Each goes
 * through RunCallback, which logs what it throws, so one failing callback does not keep the others
 * from running.
 */
#include "engine/core/AsyncOperation.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace Engine {

namespace {
void RunCallback(const std::function<void(AsyncOperation&)>& cb, AsyncOperation& op) {
    try {
        cb(op);
    } catch (const std::exception& e) {
        Debug::LogException(e.what(), "Engine.AsyncOperation.completed");
    } catch (...) {
        Debug::LogException("unknown exception", "Engine.AsyncOperation.completed");
    }
}
}  // namespace

void AsyncOperation::AddCompleted(std::function<void(AsyncOperation&)> callback) {
    if (!callback) return;
    if (isDone()) {
        RunCallback(callback, *this);
        return;
    }
    _completed.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    // A second Complete does nothing, even when a callback makes it.
    if (_done) return;
    _done = true;
    _progress = 1.0f;
    // Moved out before running, so a callback that adds another cannot change the list being
    // walked.
    auto callbacks = std::move(_completed);
    _completed.clear();
    for (auto& cb : callbacks) RunCallback(cb, *this);
}

}  // namespace Engine

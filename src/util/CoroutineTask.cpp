#include "util/CoroutineTask.h"

#include "util/CoroutineManager.h"
#include "util/Debugger.h"
#include "util/Format.h"

namespace Kiv {

namespace {
uint64_t g_taskId = 1;
}

uint64_t CoroutineTask::taskId() {
    return g_taskId;
}

CoroutineTask::CoroutineTask(Engine::Routine routine, Callback callback)
    : _ie(std::move(routine)), _userCallback(std::move(callback)) {
    auto hash = static_cast<int32_t>(std::hash<const void*>{}(&_ie));
    _name = Format("{0} ID: {1}", hash, g_taskId);
    ++g_taskId;
}

std::shared_ptr<CoroutineTask> CoroutineTask::Create(Engine::Routine routine, Callback callback) {
    std::shared_ptr<CoroutineTask> task(new CoroutineTask(std::move(routine), std::move(callback)));
    CoroutineManager::AddTask(task);
    return task;
}

void CoroutineTask::Complete(bool result) {
    // The task leaves the host's table before the caller hears of the end.
    auto self = shared_from_this();
    CoroutineManager::RemoveTask(_name);
    if (_userCallback) _userCallback(result);
}

void CoroutineTask::set_paused(bool paused) {
    _paused = paused;
    if (_wrapped && _wrapped.state()) _wrapped.state()->paused = paused;
}

void CoroutineTask::Stop() {
    _running = false;
    set_paused(true);
    Complete(false);
    // The routine is not advanced again; the driver wakes up and ends without a second call.
    if (_wrapped && !_wrapped.isDone()) {
        if (auto host = CoroutineManager::instance()) host->StopCoroutine(_wrapped);
    }
}

Engine::Routine CoroutineTask::Invoke() {
    auto self = shared_from_this();
    if (!_running) co_return;
    if (_ie) {
        auto host = CoroutineManager::instance();
        _wrapped = host->StartCoroutine(std::move(_ie));
        if (_wrapped.state()) _wrapped.state()->paused = _paused;
        co_await _wrapped;
        if (_wrapped.state() && _wrapped.state()->failed) {
            // The engine logged the exception; the task stays registered and is never called back.
            Debugger::LogError(
                "CoroutineTask {0}: its routine failed, so its callback is not called", _name);
            co_return;
        }
    }
    if (_running) {
        _running = false;
        Complete(true);
    }
}

}  // namespace Kiv

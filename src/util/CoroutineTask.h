#pragma once
// A named multi-frame task: drives one routine on the persistent host (CoroutineManager), can be
// paused, and reports its end to a callback: true when the routine ran to its end, false when the
// task was stopped. The task outlives whatever started it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"

namespace Kiv {

class CoroutineTask : public std::enable_shared_from_this<CoroutineTask> {
public:
    using Callback = std::function<void(bool)>;

    // Builds the task and starts it at once: a routine with nothing to wait for has ended (and
    // called back with true) before this returns. The callback may be empty.
    static std::shared_ptr<CoroutineTask> Create(Engine::Routine routine, Callback callback = {});

    // The number the next task gets (1 for the first).
    static uint64_t taskId();

    void Pause() { set_paused(true); }
    void Resume() { set_paused(false); }
    // Only sets the flag; a task whose routine has ended does not start again.
    void Start() { _running = true; }
    // Stops advancing the routine and calls back with false (once).
    void Stop();

    // The driver routine the host runs.
    Engine::Routine Invoke();

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }
    bool running() const { return _running; }
    void set_running(bool running) { _running = running; }
    bool paused() const { return _paused; }
    void set_paused(bool paused);

private:
    CoroutineTask(Engine::Routine routine, Callback callback);
    void Complete(bool result);

    Engine::Routine _ie;
    Engine::Coroutine _wrapped;
    Callback _userCallback;
    std::string _name;
    bool _running = true;
    bool _paused = false;
};

}  // namespace Kiv

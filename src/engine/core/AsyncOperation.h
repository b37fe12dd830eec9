#pragma once
// A long operation that the frame loop polls (scene loads, requests). Routines can co_await one.
// Subclasses either call Complete() when done or override isDone() to poll their own state.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class AsyncOperation : public Object {
public:
    AsyncOperation() = default;
    std::string TypeName() const override { return "Engine.AsyncOperation"; }

    virtual bool isDone() const { return _done; }
    virtual float progress() const { return _done ? 1.0f : _progress; }
    bool allowSceneActivation() const { return _allowSceneActivation; }
    void set_allowSceneActivation(bool v) { _allowSceneActivation = v; }
    int priority() const { return _priority; }
    void set_priority(int v) { _priority = v; }

    // Called once when the operation completes; at once if it already has.
    void AddCompleted(std::function<void(AsyncOperation&)> callback);

protected:
    void SetProgress(float p) { _progress = p; }
    // Marks the operation done and runs the completion callbacks (errors are logged).
    void Complete();

private:
    std::vector<std::function<void(AsyncOperation&)>> _completed;
    float _progress = 0.0f;
    int _priority = 0;
    bool _done = false;
    bool _allowSceneActivation = true;
};

}  // namespace Engine

#pragma once
// A module's one phase hook on the current runtime. A token dies with the hook's closure, so a
// runtime that went away (taking its hooks) is told apart from a later one built at the same
// address: that one gets a hook of its own, and no stale id is removed from it.
#include <functional>
#include <memory>

#include "engine/core/Runtime.h"

namespace Engine {

class RuntimeHook {
public:
    // The hook is held by the current runtime.
    bool Hooked() const;
    // Hooks fn on the current runtime unless it holds the hook already; without a runtime,
    // nothing.
    void Hook(FramePhase phase, std::function<void()> fn);
    // Takes the hook off when the current runtime holds it, and forgets it in any case.
    void Unhook();

private:
    Runtime* _runtime = nullptr;
    int _id = 0;
    std::weak_ptr<void> _alive;
};

}  // namespace Engine

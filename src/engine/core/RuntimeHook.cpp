/*
 * Ties one phase hook to the current runtime; Hook and Unhook both consult Hooked, which matches
 * the stored runtime pointer and the token.
 */
#include "engine/core/RuntimeHook.h"

namespace Engine {

bool RuntimeHook::Hooked() const {
    return _runtime && !_alive.expired() && Runtime::HasCurrent() &&
           &Runtime::Current() == _runtime;
}

void RuntimeHook::Hook(FramePhase phase, std::function<void()> fn) {
    if (!Runtime::HasCurrent() || Hooked()) return;
    _runtime = &Runtime::Current();
    // Once Hook returns, only the closure owns the token.
    auto token = std::make_shared<int>(0);
    _alive = token;
    _id = _runtime->AddPhaseHook(phase, [token, fn = std::move(fn)] { fn(); });
}

void RuntimeHook::Unhook() {
    if (Hooked()) _runtime->RemovePhaseHook(_id);
    _runtime = nullptr;
    _id = 0;
    _alive.reset();
}

}  // namespace Engine

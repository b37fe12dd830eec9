#pragma once
// The event channel to Lua: each record goes at once to the Lua global
// "LuaObjectCallbackDispatcher", or is dropped while Lua is not up (nothing is queued).
#include <vector>

#include "engine/lua/LuaFunction.h"
#include "world/CallbackList.h"

namespace Kiv::B3::Base {

class CallbackManager {
public:
    static CallbackManager& instance();

    // Synchronous; an error inside the Lua handler reaches the caller as Engine::LuaError.
    void AddCallBackItem(const CallbackList& cb);
    // Never filled: events are delivered, not queued.
    const std::vector<CallbackList>& GetCallbackList() const { return _cbList; }
    void Clear() {}

private:
    // Carries its state's generation, so a reference from a closed state reads as invalid.
    Engine::LuaFunction _luaFuncDispatcher;
    std::vector<CallbackList> _cbList;
};

}  // namespace Kiv::B3::Base

/*
 * Delivers object events to one Lua function, looked up on first use and kept for later calls.
 */
#include "world/CallbackManager.h"

#include "engine/lua/LuaClient.h"

namespace Kiv::B3::Base {

CallbackManager& CallbackManager::instance() {
    static CallbackManager manager;
    return manager;
}

void CallbackManager::AddCallBackItem(const CallbackList& cb) {
    // A reference that has become invalid is fetched again, so events can reach a newly opened
    // state.
    if (!_luaFuncDispatcher) {
        Engine::LuaClient* client = Engine::LuaClient::Instance();
        Engine::LuaState* state = client ? client->luaState() : nullptr;
        if (state && state->IsOpen()) {
            _luaFuncDispatcher = state->GetFunction("LuaObjectCallbackDispatcher", true);
        }
    }
    if (!_luaFuncDispatcher) return;
    _luaFuncDispatcher.Call<void>(cb);
}

}  // namespace Kiv::B3::Base

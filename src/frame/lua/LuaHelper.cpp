/*
 * Wraps Lua functions in C++ callables that capture the function by value, so each delegate
 * carries its own reference. Pointer event data is converted by one process-wide pusher, looked up
 * when the event fires, so a delegate made before the pusher is set still uses it later.
 */
#include "frame/lua/LuaHelper.h"

#include "engine/core/GameObject.h"
#include "engine/lua/LuaAny.h"
#include "engine/lua/LuaValue.h"

namespace Kiv {

namespace {

LuaHelper::EventDataPusher g_pusher = nullptr;

// Holds the raw pointer, so the result must be used while the event data is alive.
Engine::LuaAny EventDataArg(Engine::PointerEventData* data) {
    return Engine::LuaAny::FromPusher([data](lua_State* L) {
        // Without a pusher or data Lua still gets nil here.
        if (g_pusher && data)
            g_pusher(L, data);
        else
            lua_pushnil(L);
    });
}

}  // namespace

void LuaHelper::SetEventDataPusher(EventDataPusher pusher) {
    g_pusher = pusher;
}

Util::VoidDelegate LuaHelper::VoidDelegate(Engine::LuaFunction fn) {
    return [fn](Engine::GameObject* go, Engine::PointerEventData* data) {
        fn.Call<void>(go, EventDataArg(data));
    };
}

Util::DragDelegate LuaHelper::DragDelegate(Engine::LuaFunction fn) {
    return [fn](Engine::PointerEventData* data) { fn.Call<void>(EventDataArg(data)); };
}

Util::BoolDelagete LuaHelper::BoolDelegate(Engine::LuaFunction fn) {
    return [fn](bool value) { fn.Call<void>(value); };
}

Util::VoidDelegateXArgs LuaHelper::VoidDelegateXArgs(Engine::LuaFunction fn) {
    return Engine::LuaSpreadArgs(std::move(fn));
}

std::function<void()> LuaHelper::EngineAction(Engine::LuaFunction fn) {
    return [fn] { fn.Call<void>(); };
}

}  // namespace Kiv

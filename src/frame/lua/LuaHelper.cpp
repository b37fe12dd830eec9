#include "frame/lua/LuaHelper.h"

#include "engine/core/GameObject.h"
#include "engine/lua/LuaAny.h"
#include "engine/lua/LuaValue.h"

namespace Kiv {

namespace {

LuaHelper::EventDataPusher g_pusher = nullptr;

Engine::LuaAny EventDataArg(Engine::PointerEventData* data) {
    return Engine::LuaAny::FromPusher([data](lua_State* L) {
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
    return [fn](const std::vector<Engine::Value>& args) {
        lua_State* L = fn.state();
        if (!L) {
            fn.Call<void>();  // stale: logs and does nothing
            return;
        }
        const int top = lua_gettop(L);
        if (!lua_checkstack(L, static_cast<int>(args.size()) + 3))
            throw Engine::LuaError("too many arguments", "");
        const int handler = Engine::LuaDetail::PushErrorHandler(L);
        fn.Push(L);
        for (const Engine::Value& v : args) Engine::LuaStack<Engine::Value>::Push(L, v);
        int status = lua_pcall(L, static_cast<int>(args.size()), 0, handler);
        if (status != 0) {
            Engine::LuaError err = Engine::LuaDetail::PopError(L, status);
            lua_settop(L, top);
            throw err;
        }
        lua_settop(L, top);
    };
}

std::function<void()> LuaHelper::EngineAction(Engine::LuaFunction fn) {
    return [fn] { fn.Call<void>(); };
}

}  // namespace Kiv

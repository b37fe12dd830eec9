#pragma once
// Lua functions as the client's delegates (Lua calls these through the binding). Each delegate
// keeps its function for as long as it lives; called after its Lua state closed, it logs and does
// nothing (the reference knows its state's generation).
#include <functional>

#include "engine/lua/LuaFunction.h"
#include "util/Util.h"

struct lua_State;

namespace Kiv {

class LuaHelper {
public:
    // Called with the scene object and the pointer event data.
    static Util::VoidDelegate VoidDelegate(Engine::LuaFunction fn);
    // Called with the pointer event data.
    static Util::DragDelegate DragDelegate(Engine::LuaFunction fn);
    // Called with the boolean.
    static Util::BoolDelagete BoolDelegate(Engine::LuaFunction fn);
    // Called with each element of the array as a separate argument, in order.
    static Util::VoidDelegateXArgs VoidDelegateXArgs(Engine::LuaFunction fn);
    // Called without arguments.
    static std::function<void()> EngineAction(Engine::LuaFunction fn);

    // Pushes pointer event data for Lua; the UI layer's bindings set it (nil until then).
    using EventDataPusher = void (*)(lua_State* L, Engine::PointerEventData* data);
    static void SetEventDataPusher(EventDataPusher pusher);
};

}  // namespace Kiv

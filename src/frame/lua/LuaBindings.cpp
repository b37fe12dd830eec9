// The Lua face of the Lua host: the JSON readers and text helpers under Util, LuaHelper and
// LuaEngine.
#include <lua.hpp>

#include "engine/lua/LuaClass.h"
#include "engine/ui/PointerEventData.h"
#include "frame/lua/JsonToLua.h"
#include "frame/lua/LuaEngine.h"
#include "frame/lua/LuaHelper.h"
#include "frame/lua/LuaEngine.h"
#include "frame/lua/LuaHelper.h"
#include "util/JsonText.h"
#include "util/Util.h"

namespace {

std::optional<std::string_view> TextArg(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return std::nullopt;
    return Engine::LuaStack<std::string_view>::Get(L, 1);
}

}  // namespace

KIV_LUA_BINDINGS(frame_lua) {
    Engine::LuaClass<Kiv::Util>(lua, "Util")
        .StaticRawMethod("JsonDecode",
                         [](lua_State* L) {
                             Kiv::JsonToLua::JsonDecode(L, TextArg(L));
                             return 1;
                         })
        .StaticRawMethod("JsonDecodeNormal",
                         [](lua_State* L) {
                             Kiv::JsonToLua::JsonDecodeNormal(L, TextArg(L));
                             return 1;
                         })
        .StaticMethod("ModifyJson",
                      [](std::string_view text) { return Kiv::JsonText::ModifyJson(text); })
        .StaticMethod("DealWithUnicode",
                      [](std::string_view text) { return Kiv::JsonText::DealWithUnicode(text); });

    // In Lua a delegate made from a function is that function: the client turns it into its
    // delegate type where it takes one (LuaHelper's C++ side builds the same delegates).
    Engine::LuaClass<Kiv::LuaHelper> helper(lua, "LuaHelper");
    for (const char* name :
         {"VoidDelegate", "DragDelegate", "BoolDelegate", "VoidDelegateXArgs", "EngineAction"}) {
        helper.StaticRawMethod(name, [](lua_State* L) {
            if (lua_type(L, 1) != LUA_TFUNCTION)
                throw Engine::LuaTypeError(1, "function", Engine::LuaDetail::TypeNameAt(L, 1));
            lua_settop(L, 1);
            return 1;
        });
    }

    // Pointer data reach Lua as a copy; nil in a state without the UI bindings.
    Kiv::LuaHelper::SetEventDataPusher([](lua_State* L, Engine::PointerEventData* data) {
        try {
            Engine::LuaStack<Engine::PointerEventData>::Push(L, *data);
        } catch (const std::runtime_error&) {
            lua_pushnil(L);
        }
    });

    Engine::LuaClass<Kiv::LuaEngine>(lua, "Kiv.LuaEngine")
        .StaticProperty("Instance",
                        [] { return dynamic_cast<Kiv::LuaEngine*>(Engine::LuaClient::Instance()); })
        .Method("GCCollect", &Kiv::LuaEngine::GCCollect)
        .Method("Pause", &Kiv::LuaEngine::Pause)
        .Method("Resume", &Kiv::LuaEngine::Resume);
}

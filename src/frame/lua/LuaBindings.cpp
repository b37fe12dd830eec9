// The Lua face of the Lua host: the JSON readers and text helpers under Util.
#include <lua.hpp>

#include "engine/lua/LuaClass.h"
#include "frame/lua/JsonToLua.h"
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
}

/*
 * Measures the referenced table's sequence length, giving 0 when there is no table to read.
 */
#include "engine/lua/LuaTable.h"

namespace Engine {

size_t LuaTable::Length() const {
    lua_State* L = UsableState("read a table");
    if (!L) return 0;
    Push(L);
    size_t n = lua_istable(L, -1) ? lua_objlen(L, -1) : 0;
    lua_pop(L, 1);
    return n;
}

}  // namespace Engine

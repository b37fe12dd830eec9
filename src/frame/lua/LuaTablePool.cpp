/*
 * Hands out pooled empty Lua tables and makes a new batch when the pool runs dry or belongs to
 * another state. NewLuaEmptyTable decides when Refill is needed, then takes the newest reference
 * from the shared Pool. The count is kept beside the vector, so both must change together.
 */
#include "frame/lua/LuaTablePool.h"

#include <algorithm>
#include <stdexcept>

#include "engine/lua/LuaState.h"

namespace Kiv {

LuaTablePool::Pool& LuaTablePool::pool() {
    static Pool* p = new Pool();
    return *p;
}

int LuaTablePool::tableCount() {
    return pool().tableCount;
}
int LuaTablePool::cacheTablesCount() {
    return pool().cacheTablesCount;
}
int LuaTablePool::refills() {
    return pool().refills;
}
lua_State* LuaTablePool::holderState() {
    return pool().emptyTable.state();
}

void LuaTablePool::Reset() {
    Pool& p = pool();
    // The references go before the batch size returns to 1, so the next refill makes 2 tables.
    p.cacheTables.clear();
    p.tableCount = 0;
    p.cacheTablesCount = 1;
    p.emptyTable.Reset();
    p.refills = 0;
}

void LuaTablePool::Refill(lua_State* L) {
    Pool& p = pool();
    auto& cacheTables = p.cacheTables;
    auto& tableCount = p.tableCount;
    auto& cacheTablesCount = p.cacheTablesCount;
    auto& emptyTable = p.emptyTable;
    const std::string& tableName = p.tableName;
    Engine::LuaState* state = Engine::LuaState::From(L);
    if (!state) throw std::runtime_error("table pool: not a client Lua state");
    if (!emptyTable.IsValid() || emptyTable.state() != state->L()) {
        // No live holder in this state: the pooled tables of an earlier state go.
        cacheTables.clear();
        // The batch size is kept across a change of state: after a batch of 8 the new state gets
        // 16.
        tableCount = 0;
        emptyTable.Reset();
        state->DoString("function CSGetEmptyTable() return {} end", "=CSGetEmptyTable");
        Engine::LuaFunction make = state->GetFunction("CSGetEmptyTable");
        if (!make) throw std::runtime_error("table pool: CSGetEmptyTable is not defined");
        emptyTable = make.Call<Engine::LuaTable>();
        if (!emptyTable) throw std::runtime_error("table pool: CSGetEmptyTable gave no table");
    }
    // From 1 the first batch is 2; at 2048 the doubled 4096 is cut back to 2048.
    cacheTablesCount = std::min(cacheTablesCount * 2, maxAddCount);
    tableCount = cacheTablesCount;
    cacheTables.reserve(cacheTables.size() + static_cast<size_t>(cacheTablesCount));
    emptyTable.Push(L);
    for (int i = 0; i < cacheTablesCount; ++i) {
        lua_newtable(L);
        lua_pushlstring(L, tableName.data(), tableName.size());
        lua_pushvalue(L, -2);
        // The stack is holder, table, key, table copy, so -4 is the holder; the set pops key and
        // copy.
        lua_rawset(L, -4);  // holder[tableName] = t
        cacheTables.push_back(Engine::LuaRef::FromStack(L, -1));
        lua_pop(L, 1);
    }
    // Removes the holder, leaving L's stack as it was on entry.
    lua_pop(L, 1);
    ++p.refills;
}

void LuaTablePool::NewLuaEmptyTable(lua_State* L) {
    Pool& p = pool();
    auto& cacheTables = p.cacheTables;
    auto& tableCount = p.tableCount;
    auto& emptyTable = p.emptyTable;
    Engine::LuaState* state = Engine::LuaState::From(L);
    // A missing client state counts as stale too, so Refill runs and throws.
    bool stale = !emptyTable.IsValid() || !state || emptyTable.state() != state->L();
    if (tableCount == 0 || stale) Refill(L);
    // After a first refill of 2 this gives 1, the index of the last element.
    --tableCount;
    Engine::LuaRef t = std::move(cacheTables.back());  // index tableCount: the newest
    cacheTables.pop_back();
    t.Push(L);
}

}  // namespace Kiv

#pragma once
// The pool of empty Lua tables the JSON readers draw from. Tables are made ahead in batches that
// double up to 2048 (2, 4, 8, ...) inside a holder table obtained from the client-defined Lua
// global "CSGetEmptyTable", and handed out from the end of the list. Pooled tables belong to the
// state that made them: asked from another state (the host was rebuilt), the pool drops them and
// starts again in that state.
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaTable.h"

namespace Kiv {

class LuaTablePool {
public:
    // Pushes an empty table from the pool onto L. Throws when "CSGetEmptyTable" cannot be defined
    // or called (no holder, no refill).
    static void NewLuaEmptyTable(lua_State* L);

    static constexpr int maxAddCount = 2048;
    // Tables still available, size of the last refill batch (starts at 1), refills so far.
    static int tableCount();
    static int cacheTablesCount();
    static int refills();
    // The state the holder table (and so the pooled tables) belong to, or nullptr.
    static lua_State* holderState();
    // Forgets every pooled table and starts the batches again (tests).
    static void Reset();

private:
    struct Pool {
        std::vector<Engine::LuaRef> cacheTables;
        int tableCount = 0;
        int cacheTablesCount = 1;
        Engine::LuaTable emptyTable;
        std::string tableName;  // the key new tables are made under in the holder
        int refills = 0;
    };
    // Never destroyed: references must not outlive the log at process exit.
    static Pool& pool();
    static void Refill(lua_State* L);
};

}  // namespace Kiv

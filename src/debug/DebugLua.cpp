/*
 * Finds the Lua host while its state is open and runs typed console commands through it, logging
 * what they throw.
 */
#include "debug/DebugLua.h"

namespace Kiv {

LuaEngine* DebugLua::Host() {
    std::shared_ptr<LuaEngine> host = ioo::luaEngine();
    if (!host || !host->luaState() || !host->luaState()->IsOpen()) return nullptr;
    // The local reference ends here, so callers fetch the pointer afresh for each call.
    return host.get();
}

void DebugLua::ExecuteCommand(const std::string& text) {
    LuaEngine* host = Host();
    if (!host) return;
    try {
        Engine::LuaFunction chunk = host->luaState()->Load(
            "local text = ...\nImport(\"logic/common/local_command\").Execute(text)",
            "=DebugDraw.Command");
        chunk.Call<void>(text);
    } catch (const std::exception& e) {
        Debugger::LogException(e);
    }
}

}  // namespace Kiv

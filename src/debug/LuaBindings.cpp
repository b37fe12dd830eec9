// The Lua face of the diagnostics: the plain tracked-object base and the Lua object counter of
// builds without one. The console and its pages have no Lua binding.
#include <optional>
#include <string>

#include "debug/DebugDraw.h"
#include "debug/DebugTracker.h"
#include "debug/LuaObjectCounter.h"
#include "debug/ObjectTracker.h"
#include "engine/lua/LuaAny.h"
#include "engine/lua/LuaClass.h"

KIV_LUA_BINDINGS(debug) {
    using Engine::LuaAny;
    using Kiv::LuaObjectCounter;
    using Opt = std::optional<LuaAny>;
    // Templates may carry the console.
    Kiv::DebugDraw::RegisterTypes();
    // Tracked components report to the tracker page from here on, console or not.
    Kiv::DebugTracker::InstallHooks();
    Engine::LuaClass<Kiv::ObjectTracker>(lua, "Kiv.ObjectTracker").Constructor<>();
    Engine::LuaClass<LuaObjectCounter>(lua, "LuaObjectCounter")
        .StaticMethod("Start", [](Opt) { LuaObjectCounter::Start(); })
        .StaticMethod("Counter",
                      [](Opt, Opt name) {
                          LuaObjectCounter::Counter(name ? name->AsString() : std::string());
                      })
        .StaticMethod("CounterLog", [] { return LuaObjectCounter::CounterLog(); })
        .StaticMethod("dump",
                      [](Opt kind) { LuaObjectCounter::dump(kind ? int(kind->AsNumber()) : 0); })
        .StaticMethod(
            "dumpDetail",
            [](Opt text) { LuaObjectCounter::dumpDetail(text ? text->AsString() : std::string()); })
        .StaticMethod("Stop", [] { LuaObjectCounter::Stop(); });
}

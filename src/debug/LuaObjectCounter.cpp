/*
 * Each operation ignores its arguments and logs one shared warning; CounterLog also returns an
 * empty string, so its caller still gets text.
 */
#include "debug/LuaObjectCounter.h"

#include "util/Debugger.h"

namespace Kiv {

namespace {
void Warn() {
    Debugger::LogWarning("Lua object counter is not enable, enable the LUA_OBJECT_COUNTER");
}
}  // namespace

void LuaObjectCounter::Start() {
    Warn();
}

void LuaObjectCounter::Counter(const std::string&) {
    Warn();
}

std::string LuaObjectCounter::CounterLog() {
    Warn();
    return "";
}

void LuaObjectCounter::dump(int) {
    Warn();
}

void LuaObjectCounter::dumpDetail(const std::string&) {
    Warn();
}

void LuaObjectCounter::Stop() {
    Warn();
}

}  // namespace Kiv

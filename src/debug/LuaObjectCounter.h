#pragma once
// The Lua object counter of builds that have one; this build has none, so every operation only
// says so.
#include <string>

namespace Kiv {

class LuaObjectCounter {
public:
    static void Start();
    static void Counter(const std::string& className);
    static std::string CounterLog();
    static void dump(int kind);
    static void dumpDetail(const std::string& text);
    static void Stop();
};

}  // namespace Kiv

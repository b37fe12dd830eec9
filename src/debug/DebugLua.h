#pragma once
// The debug console's calls into Lua: only while the Lua host runs, and a failing call (a missing
// debug function, a Lua error) is logged instead of stopping the console.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "frame/ioo.h"
#include "frame/lua/LuaEngine.h"
#include "util/Debugger.h"

namespace Kiv {

class DebugLua {
public:
    // The running Lua host, or null.
    static LuaEngine* Host();
    static bool HasHost() { return Host() != nullptr; }

    // False without a host or when the call fails.
    template <class... A>
    static bool Call(std::string_view name, const A&... args) {
        LuaEngine* host = Host();
        if (!host) return false;
        try {
            host->Call(name, args...);
            return true;
        } catch (const std::exception& e) {
            Debugger::LogException(e);
            return false;
        }
    }

    // The first result; none without a host or when the call fails.
    template <class R, class... A>
    static std::optional<R> Invoke(std::string_view name, const A&... args) {
        LuaEngine* host = Host();
        if (!host) return std::nullopt;
        try {
            return host->Invoke<R>(name, args...);
        } catch (const std::exception& e) {
            Debugger::LogException(e);
            return std::nullopt;
        }
    }

    // Calls Execute of the Lua module "logic/common/local_command" with the text as its argument
    // (never spliced into Lua source); a Lua error is logged.
    static void ExecuteCommand(const std::string& text);
};

}  // namespace Kiv

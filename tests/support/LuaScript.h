#pragma once
// Runs a test's Lua code on a real state: an error the script raises fails the test, or is
// handed back to a test that expects one.
#include <exception>
#include <string>

#include <gtest/gtest.h>

#include "engine/lua/LuaState.h"

namespace KivTest {

inline void RunLua(Engine::LuaState& lua, const std::string& code) {
    try {
        lua.DoString(code, "=test");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

// The error the code raises; empty when it runs through.
inline std::string LuaErrorOf(Engine::LuaState& lua, const std::string& code) {
    try {
        lua.DoString(code, "=test");
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace KivTest

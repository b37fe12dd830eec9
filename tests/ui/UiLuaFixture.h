#pragma once
// UI components driven from real Lua on a stepped engine: a state with the engine_ui and ui
// bindings, a runtime, the client's log captured in a sink of its own, and an empty UI object
// maker. Tests derive from it and keep their own members.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/RectTransform.h"
#include "support/ClientLogCapture.h"
#include "util/Debugger.h"

void KivLuaBindings_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);

namespace KivTest {

struct UiLuaFixture : ::testing::Test {
    // The state outlives the engine, so components drop their Lua callbacks first.
    Engine::LuaState lua;
    Engine::Runtime engine;
    std::shared_ptr<ClientLogCapture> log = std::make_shared<ClientLogCapture>();

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
        Kiv::Debugger::AddDebugger(log);
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    static std::shared_ptr<Engine::GameObject> UiObject(const std::string& name,
                                                        Engine::GameObject* parent = nullptr) {
        return Engine::RectTransform::CreateGameObject(name,
                                                       parent ? parent->transform() : nullptr);
    }
};

}  // namespace KivTest

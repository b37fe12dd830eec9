#pragma once
// A fresh engine, the fake host and the client's log captured, for the bridge tests.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "util/Debugger.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_platform(Engine::LuaState& lua);

namespace KivTest {

class LogRecorder : public Kiv::IDebugger {
public:
    void Message(const Kiv::LogEventArgs& e) override {
        std::lock_guard lock(_mutex);
        _events.push_back(e);
    }
    // Lines containing text (at the level, when given).
    int Count(const std::string& text) const { return Count(text, Kiv::LogLevel::All); }
    int Count(const std::string& text, Kiv::LogLevel level) const {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const auto& e : _events)
            if (e.Message.find(text) != std::string::npos && (int(e.Level) & int(level)) != 0) ++n;
        return n;
    }
    std::string All() const {
        std::lock_guard lock(_mutex);
        std::string out;
        for (const auto& e : _events) out += e.Message + "\n";
        return out;
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        _events.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<Kiv::LogEventArgs> _events;
};

class PlatformFixture : public ::testing::Test {
protected:
    Engine::Runtime engine;
    FakeHost host;
    std::shared_ptr<LogRecorder> log = std::make_shared<LogRecorder>();

    void SetUp() override { Kiv::Debugger::AddDebugger(log); }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Application::Reset();
    }

    // A kept scene object with the component T.
    template <class T>
    std::shared_ptr<T> Create(const std::string& name) {
        auto go = Engine::GameObject::Create(name);
        Engine::DontDestroyOnLoad(go);
        return go->AddComponent<T>();
    }

    // A Lua state with the engine's and the bridges' classes.
    std::unique_ptr<Engine::LuaState> NewLua() {
        auto lua = std::make_unique<Engine::LuaState>();
        KivLuaBindings_engine_core(*lua);
        KivLuaBindings_platform(*lua);
        return lua;
    }
};

}  // namespace KivTest

// The looper inside a running engine: events per frame, pause, a state that closes under it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/LuaState.h"
#include "support/LuaLogCapture.h"

namespace {

TEST(LuaLooperTest, RaisesEventsEachFrameAndSurvivesItsStateClosing) {
    KivTest::LuaLogCapture log;
    Engine::Runtime runtime;
    auto lua = std::make_unique<Engine::LuaState>();
    auto go = Engine::GameObject::Create("LuaEngine");
    auto looper = go->AddComponent<Engine::LuaLooper>();
    looper->SetLuaState(lua.get());
    lua->DoString(R"(
        n, late, fixed = 0, 0, 0
        UpdateBeat:Add(function() n = n + 1 end)
        LateUpdateBeat:Add(function() late = late + 1 end)
        FixedUpdateBeat:Add(function() fixed = fixed + 1 end)
    )");
    Engine::Step(0.02);
    Engine::Step(0.02);
    EXPECT_EQ(lua->GetGlobal<int>("n"), 2);
    EXPECT_EQ(lua->GetGlobal<int>("late"), 2);
    EXPECT_EQ(lua->GetGlobal<int>("fixed"), 2);

    looper->SetLuaState(nullptr);
    EXPECT_EQ(looper->luaState(), nullptr);
    Engine::Step(0.02);
    EXPECT_EQ(lua->GetGlobal<int>("n"), 2);
    looper->SetLuaState(lua.get());
    Engine::Step(0.02);
    EXPECT_EQ(lua->GetGlobal<int>("n"), 3);

    lua.reset();  // closed under the looper: it stops, nothing is touched
    EXPECT_EQ(looper->luaState(), nullptr);
    Engine::Step(0.02);
    EXPECT_EQ(log.Count(Engine::LogType::Exception, ""), 0);

    // A new state: fresh events.
    Engine::LuaState next;
    looper->SetLuaState(&next);
    next.DoString("m = 0 UpdateBeat:Add(function() m = m + 1 end)");
    Engine::Step(0.02);
    EXPECT_EQ(next.GetGlobal<int>("m"), 1);
}

}  // namespace

// Battle presets from a real Lua script: the record and its field names work; with no workbook
// in this client, loading finds nothing, saving keeps nothing, and the log says so.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/lua/LuaState.h"
#include "support/LuaScript.h"
#include "util/Debugger.h"
#include "world/preset/Assistant.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_world_preset(Engine::LuaState& lua);

namespace {

// Keeps the text of each message it is handed, whatever its kind, so the size check at the end of
// the test also fails on an unexpected extra line.
struct Warnings : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

// Each test gets its own Lua state and log. The log is a shared pointer because the same pointer
// that was added to the debugger must be handed back to remove it.
struct BattlePresetTest : ::testing::Test {
    Engine::LuaState lua;
    std::shared_ptr<Warnings> log = std::make_shared<Warnings>();
    void SetUp() override {
        // The echo switch is static and outlives the fixture, so TearDown turns it on again for
        // whatever test runs next.
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        // Both binding sets must be in the state before a script runs, since the script looks up
        // BattlePreset as a plain global.
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_world_preset(lua);
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
};

TEST_F(BattlePresetTest, AnEditorScriptRunsAndFindsNoPresets) {
    // Names written without "local" (keys, row, found and so on) become globals, which is how the
    // C++ checks below read them. A failed Lua assert carries the key it stopped at. Taking # of
    // both LoadSheetObjects results also requires a table each time, because # on nil raises an
    // error.
    KivTest::RunLua(lua, R"(
        local A = BattlePreset.Assistant
        keys = table.concat(A.GetEditSceneObjectKeys(), ",")

        -- Every key names a property that starts at 0 or nil and keeps what is written.
        local o = A.NewEditSceneObject()
        local made = BattlePreset.EditSceneObject()
        for _, k in ipairs(A.GetEditSceneObjectKeys()) do
            assert(o[k] == 0 or o[k] == nil, k)
            assert(made[k] == o[k], k)
        end
        o.x, o.y, o.level, o.rot, o.isDefault, o.id = 3, 4, 5, 90, 1, 1001
        o.typeId, o.sheetName, o.heroList = "b101", "preset1", "h1;h2"
        row = table.concat({o.x, o.y, o.level, o.rot, o.isDefault, o.id, o.typeId, o.sheetName,
                            o.heroList}, "|")
        soldiersNil = o.soldierList == nil and o.buffSkill == nil

        name = A.GetWorkbookName()
        called = false
        A.LoadWorkbook(function() called = true end)
        A.SaveWorkbook({o, made})
        found = #A.LoadSheetObjects("preset1") + #A.LoadSheetObjects("")
    )");
    EXPECT_EQ(lua.GetGlobal<std::string>("keys"),
              "x,y,typeId,sheetName,level,rot,isDefault,id,buffSkill,soldierList,heroList");
    // table.concat raises on nil, so all nine written values must read back. The exact text also
    // pins the whole numbers: 3 coming back as 3.0 would fail.
    EXPECT_EQ(lua.GetGlobal<std::string>("row"), "3|4|5|90|1|1001|b101|preset1|h1;h2");
    EXPECT_TRUE(lua.GetGlobal<bool>("soldiersNil"));
    EXPECT_EQ(lua.GetGlobal<std::string>("name"), "");
    EXPECT_FALSE(lua.GetGlobal<bool>("called"));
    EXPECT_EQ(lua.GetGlobal<int>("found"), 0);
    // Must stop the test on failure, since the lines are indexed next. Exactly two messages means
    // one from LoadWorkbook and one from SaveWorkbook, while the name query and both sheet loads
    // stay silent. The 2 in the second message counts o and made.
    ASSERT_EQ(log->lines.size(), 2u);
    EXPECT_NE(log->lines[0].find("LoadWorkbook - no workbook"), std::string::npos);
    EXPECT_NE(log->lines[1].find("2 objects not saved"), std::string::npos);
}

}  // namespace

// The start-up's Lua face through a real LuaJIT state: the update information, the language
// manager and the start-up machine.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/LanguageManager.h"
#include "frame/startup/UpdateInfoConfig.h"

// Registers the start-up bindings in a real Lua state and calls them from script, checking the
// results on the C++ side or through Eval. The declaration here makes the registration function
// visible, and SetUp must call it before any script uses the bound classes. The configuration and
// language tools keep static state shared by Lua and C++, so they are reset around each test.
KIV_LUA_BINDINGS(frame_startup);

namespace {

class StartupLuaBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        KivLuaBindings_frame_startup(lua);
        Kiv::UpdateInfoConfig::Reset();
        Kiv::I18nTool::Reset();
    }
    void TearDown() override {
        Kiv::UpdateInfoConfig::Reset();
        Kiv::I18nTool::Reset();
    }
    Engine::Runtime runtime;
    // Declared after the runtime and so destroyed before it, which releases objects held by Lua
    // globals while the engine still exists.
    Engine::LuaState lua;
};

TEST_F(StartupLuaBindingTest, UpdateInformationFromLua) {
    EXPECT_EQ(lua.Eval<std::string>("return UpdateInfoConfig.GetMinAppVersion()"), "0.0.0");
    // With no document loaded the instance is nil in Lua, while the getters still answer with
    // their defaults.
    EXPECT_TRUE(lua.Eval<bool>("return UpdateInfoConfig.GetInstance() == nil"));
    lua.DoString(
        R"(UpdateInfoConfig.LoadUpdateInfoConfig('{"app_url":"http://a","patch_version":"2.0.1","game_server":{"ip":"x"}}'))");
    EXPECT_EQ(lua.Eval<std::string>("return UpdateInfoConfig.GetPatchVersion()"), "2.0.1");
    EXPECT_EQ(lua.Eval<std::string>("return UpdateInfoConfig.GetInstance().app_url"), "http://a");
    // Lua receives the nested object as JSON text, not as a table.
    EXPECT_EQ(lua.Eval<std::string>("return UpdateInfoConfig.GetInstance().game_server"),
              R"({"ip":"x"})");
    // An absent optional value arrives as nil.
    EXPECT_TRUE(lua.Eval<bool>("return UpdateInfoConfig.GetPayServer() == nil"));
}

TEST_F(StartupLuaBindingTest, LanguageChangedFromLua) {
    auto go = Engine::GameObject::Create("GameManager");
    auto m = go->AddComponent<Kiv::LanguageManager>();
    m->languageSettings = {{Engine::SystemLanguage::English, 2, "en/"},
                           {Engine::SystemLanguage::French, 3, "fr/"}};
    lua.SetGlobal("lm", m);
    // The enum value is passed to Lua as a plain integer, which SetAppLanguage accepts.
    lua.SetGlobal("french", int(Engine::SystemLanguage::French));
    // No frame has been stepped, so the language seen afterwards comes from this call alone.
    lua.DoString("lm:SetAppLanguage(french)");
    EXPECT_EQ(Kiv::I18nTool::lang(), "French");
    EXPECT_EQ(lua.Eval<int>("return lm:GetAppLanguageId()"), 3);
    EXPECT_EQ(lua.Eval<std::string>("return lm:GetAppLanguagePath()"), "fr/");
    EXPECT_EQ(lua.Eval<std::string>("return LanguageManager.languageFile"), "Setting.txt");
}

TEST_F(StartupLuaBindingTest, MachineFromLua) {
    // Covers creating the machine and calling Enter from script; no frame is stepped, so its later
    // steps are not exercised.
    lua.DoString("mg = MachineGame.New(); mg:Enter()");
    EXPECT_TRUE(lua.Eval<bool>("return mg ~= nil"));
}

}  // namespace

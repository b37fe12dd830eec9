// The Lua host reads its scripts from bundles: "Main.lua" and what it requires come out of a
// bundle packed by kivpack, through the resource manager's raw text assets.
#include "ResourceFixture.h"

#include "engine/lua/LuaClient.h"
#include "frame/lua/LuaEngine.h"
#include "frame/lua/LuaFileLoader.h"

using KivTest::ResourceFixture;

// Runs a real Lua host against two script bundles installed by the fixture, with no script source
// set, so that each script has to come through the resource manager. The bundles must be installed
// before Initialize, and Initialize must succeed before a host is created. One test follows the
// start-up path, one calls the bound resource manager from Lua, and one asks for a script that
// does not exist.
void KivLuaBindings_engine_assets(Engine::LuaState& lua);
void KivLuaBindings_resources(Engine::LuaState& lua);

namespace {

class LuaFromBundleTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        Kiv::LuaFileLoader::SetScriptSource(nullptr);  // the resource manager serves scripts
        KivPack::BuildSet set;
        // Main appends to a table instead of setting a flag, so Result also shows how often it
        // ran.
        set.AddAsset("Assets/Code/BundleLua/Main.lua.bytes", "Engine.TextAsset", R"(
            local str = require "util.str"
            ran = {}
            function Main() ran[#ran + 1] = str.upper("main") end
            function Result() return table.concat(ran, ",") end
        )",
                     "assets/code/bundlelua_assetbundle");
        set.AddAsset("Assets/Code/BundleLua/util/str.lua.bytes", "Engine.TextAsset",
                     "return { upper = string.upper }", "assets/code/bundlelua/util_assetbundle");
        Install(set);
        ASSERT_TRUE(Initialize());
    }
};

TEST_F(LuaFromBundleTest, MainScriptAndItsModulesComeFromBundles) {
    auto host = Kiv::LuaEngine::CreateHost();
    host->Init();
    // One run gives "MAIN"; a second would give "MAIN,MAIN". The capitals come from the required
    // module, so that was loaded too.
    EXPECT_EQ(host->Invoke<std::string>("Result"), "MAIN");
    // Both scripts are cached text assets with a direct reference on their bundles.
    EXPECT_EQ(Bundle("assets/code/bundlelua_assetbundle")->GetDirectRetainCount(), 1);
    EXPECT_EQ(Bundle("assets/code/bundlelua/util_assetbundle")->GetDirectRetainCount(), 1);
    Engine::Runtime::Current().DestroyImmediate(host->gameObject());
}

TEST_F(LuaFromBundleTest, ScriptsReachTheResourceManager) {
    // The binder is static and has to be in place before the host initialises its Lua state, or
    // ResourceManager and TextAsset would be unknown to the script.
    Engine::LuaClient::SetBinder([](Engine::LuaState& lua) {
        KivLuaBindings_engine_assets(lua);
        KivLuaBindings_resources(lua);
    });
    auto host = Kiv::LuaEngine::CreateHost();
    host->Init();
    // The results are assigned without local, which makes them globals that GetGlobal can read
    // afterwards. The pcall turns the failed load into a false value and a message instead of
    // ending the script.
    host->DoString(R"(
        local rm = ResourceManager.Instance
        local t = rm:SpawnRawResources("Assets/Code/BundleLua/util/str.lua.bytes", TextAsset)
        text = t.text
        has = rm:HasAsset("ASSETS/CODE/BUNDLELUA/MAIN.LUA.BYTES")
        ok, err = pcall(function() return rm:LoadAsset("Assets/None.txt", "TextAsset") end)
        rm:SetCheckUnuseAssets(false)
        flag = rm.checkUnuseAssets
        locked = rm:IsAsyncAssetLock("x")
    )",
                   "=test");
    auto* lua = host->luaState();
    EXPECT_EQ(lua->GetGlobal<std::string>("text"), "return { upper = string.upper }");
    EXPECT_TRUE(lua->GetGlobal<bool>("has"));
    EXPECT_FALSE(lua->GetGlobal<bool>("ok"));
    // The message holds the path in lower case although the script asked for "Assets/None.txt", so
    // paths are normalised before the lookup.
    EXPECT_NE(lua->GetGlobal<std::string>("err").find("assets/none.txt"), std::string::npos);
    EXPECT_FALSE(lua->GetGlobal<bool>("flag"));
    // Read from C++ as well, to show that the script changed the same manager the fixture holds.
    EXPECT_FALSE(rm().checkUnuseAssets());
    // Cleared because the static binder would otherwise apply to hosts created by later tests.
    Engine::LuaClient::SetBinder(nullptr);
    Engine::Runtime::Current().DestroyImmediate(host->gameObject());
}

TEST_F(LuaFromBundleTest, AMissingScriptIsAnError) {
    Kiv::LuaFileLoader loader;
    // The script that exists is read first, so the failure below is down to the missing name and
    // not to the loader's setup.
    EXPECT_TRUE(loader.ReadFile("Main.lua"));
    EXPECT_ANY_THROW(loader.LoadBundelFile("None.lua"));
}

}  // namespace

// The Lua face of the preload sets, the unloads, the scene bundles and the scene loader, driven
// by a real script.
#include "SceneSwitchFixture.h"

using KivTest::SceneSwitchFixture;

namespace {

using SceneLuaApiTest = SceneSwitchFixture;

// The work is split over two scripts so that frames can pass between them. Results go into Lua
// globals because locals end with their chunk and C++ could not read them back.
TEST_F(SceneLuaApiTest, PreloadsAndUnloadsFromLua) {
    // AddPreloadAsset takes the type both as a value and as its name. The battle set is started
    // before PreloadAsync because the scene set waits for a filled battle set.
    Lua(R"(
        local rm = ResourceManager.Instance
        rm:AddPreloadAsset("Assets/Level/p0.txt", TextAsset)
        rm:AddPreloadAsset("Assets/Level/p1.txt", "TextAsset", 3)
        rm:AddBattlePreloadAsset("Assets/Common/c.txt", TextAsset)
        total, btotal = rm:GetTotalPreloadAssetCnt(), rm:GetTotalBattlePreloadAssetCount()
        rm:AddPermanentPreloadAsset("Assets/Level/p2.txt")
        rm:StartBattlePreload()
        rm:PreloadAsync()
    )");
    Step(10);
    // The counters are read before the two clears, which reset them. The second UnloadSceneAsset
    // has no reference left to give back, so it raises an error, and pcall turns that into ok =
    // false plus the message.
    Lua(R"(
        local rm = ResourceManager.Instance
        loaded, bloaded = rm:GetLoadPreloadAssetCnt(), rm:GetLoadBattlePreloadAssetCount()
        rm:ClearPreload()
        rm:ClearBattlePreload()
        cleared = rm:GetTotalPreloadAssetCnt() + rm:GetTotalBattlePreloadAssetCount()
        local scene = "Assets/Scenes/base/base.engine"
        rm:LoadSceneAsset(scene)
        notOnlyCache = rm:TryReleaseBundleFromCache("assets/scenes/base_assetbundle")
        rm:UnloadSceneAsset(scene)
        ok, err = pcall(function() rm:UnloadSceneAsset(scene) end)
        rm:ReleaseCacheBundlesByCircleDetect({"assets/common_assetbundle"})
        badList = pcall(function() rm:ReleaseCacheBundlesByCircleDetect(nil) end)
        rm.isReleaseAllBunlde = true
        rm:UnloadAllAssets()
        rm:DeepUnload(true)
    )");
    auto* lua = host->luaState();
    // Entries are counted, not their counts: p0 and p1 make 2, although p1 was added with a count
    // of 3.
    EXPECT_EQ(lua->GetGlobal<int>("total"), 2);
    EXPECT_EQ(lua->GetGlobal<int>("btotal"), 1);
    EXPECT_EQ(lua->GetGlobal<int>("loaded"), 2);
    EXPECT_EQ(lua->GetGlobal<int>("bloaded"), 1);
    EXPECT_EQ(lua->GetGlobal<int>("cleared"), 0);
    // The release is refused because LoadSceneAsset still holds its own reference on the bundle at
    // that point.
    EXPECT_FALSE(lua->GetGlobal<bool>("notOnlyCache"));
    EXPECT_FALSE(lua->GetGlobal<bool>("ok"));
    EXPECT_NE(lua->GetGlobal<std::string>("err").find(
                  "bundle name is not exist:assets/scenes/base_assetbundle"),
              std::string::npos);
    EXPECT_FALSE(lua->GetGlobal<bool>("badList"));
    EXPECT_TRUE(rm().isReleaseAllBunlde);
    EXPECT_TRUE(rm().loadedAssetBundles().empty());
}

TEST_F(SceneLuaApiTest, LoaderFromLua) {
    // Everything named "during" is read in the same script as Switch, before a frame has passed,
    // so it shows the state StartLoadScene leaves behind.
    Lua(R"(
        local m = LoadSceneMgr.Instance
        m:AddPreLoadRes("tree", 2)
        m:AddPreLoadRes("tree", 3)
        m:CheckHideProcess()
        beforeLoading, beforeNoPanel = m.isLoading, m.LoadProcess == nil
        Switch("level_2")
        duringLoading, duringPath = m.isLoading, m.targetScenePath
        duringBegin = m.LoadProcess.isPlayingBeginAnim
        m.LoadProcess:SetTips("wait")
    )");
    auto* lua = host->luaState();
    // Repeated names add up: 2 + 3 = 5.
    EXPECT_EQ(loader->preloadPrefabs().at("tree"), 5);
    EXPECT_FALSE(lua->GetGlobal<bool>("beforeLoading"));
    EXPECT_TRUE(lua->GetGlobal<bool>("beforeNoPanel"));
    EXPECT_TRUE(lua->GetGlobal<bool>("duringLoading"));
    EXPECT_EQ(lua->GetGlobal<std::string>("duringPath"), "Assets/Scenes/level/level_2.engine");
    EXPECT_FALSE(lua->GetGlobal<bool>("duringBegin"));
    RunUntilCall("OnProcessFinish");
    Lua(R"(activeName = LoadSceneMgr.Instance:GetActiveSceneName())");
    EXPECT_EQ(lua->GetGlobal<std::string>("activeName"), "level_2");
}

}  // namespace

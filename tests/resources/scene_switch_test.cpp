// Scene switches stepped frame by frame: the order and frames of the Lua calls, the bar values,
// the scene bundles' reference counts before and after, repeated and overlapping switches,
// built-in targets, the login view, holding the end, the battle wait and the failures.
#include "SceneSwitchFixture.h"

#include "engine/core/AssertionException.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "resources/scene/SceneBarProcess.h"
#include "util/Util.h"

using namespace Kiv;
using KivTest::SceneSwitchFixture;

namespace {

const char* kLevelPath = "Assets/Scenes/level/level_2.engine";
// The bundle is named after the scene's folder, so level_2 is found in the level bundle. It
// depends on the common bundle, which lets the tests follow references through a dependency.
const char* kLevelBundle = "assets/scenes/level_assetbundle";
const char* kBaseBundle = "assets/scenes/base_assetbundle";
const char* kCommonBundle = "assets/common_assetbundle";

using SceneSwitchTest = SceneSwitchFixture;

TEST_F(SceneSwitchTest, BarSwitchTellsLuaInOrderAndHoldsTheSceneBundle) {
    // These entries give the preload a part of the bar to fill and show that the switch runs the
    // scene set.
    for (int i = 0; i < 4; ++i)
        rm().AddPreloadAsset("Assets/Level/p" + std::to_string(i) + ".txt",
                             Engine::AssetTypes::TextAsset());
    EXPECT_FALSE(Bundle(kLevelBundle));
    Lua(R"(Switch("level_2"))");
    EXPECT_TRUE(loader->isLoading());
    EXPECT_EQ(loader->targetScenePath(), kLevelPath);
    EXPECT_EQ(Names(), std::vector<std::string>{"UpdateLoadingText"});  // inside StartLoadScene
    // The cast tells the two panel kinds apart: without the cloud argument a switch shows the bar.
    auto panel = std::dynamic_pointer_cast<SceneBarProcess>(loader->LoadProcess());
    ASSERT_TRUE(panel);
    // While loading, the asset cache spares the target's bundle.
    EXPECT_EQ(ResourceManager::settings().loadingScenePath(), kLevelPath);

    RunUntilCall("OnProcessFinish");
    // Of the bar values only the full bar appears in this list; the lower ones are checked through
    // Bars() below.
    EXPECT_EQ(Names(), (std::vector<std::string>{"UpdateLoadingText", "OnLoadSceneBegin",
                                                 "OnLoadSceneFinish", "bar 1", "OnProcessFinish"}));
    EXPECT_EQ(FrameOf("OnLoadSceneBegin"), 1);
    EXPECT_EQ(FrameOf("bar 1"), FrameOf("OnLoadSceneFinish"));
    // Two end-of-frame waits: the end of the finishing frame and of the next one.
    EXPECT_EQ(FrameOf("OnProcessFinish"), FrameOf("OnLoadSceneFinish") + 1);

    EXPECT_FALSE(loader->isLoading());
    EXPECT_FALSE(loader->LoadProcess());
    EXPECT_EQ(LoadSceneMgr::GetActiveSceneName(), "level_2");
    EXPECT_EQ(loader->currentScene(), kLevelPath);
    // On finishing, the target moves into currentScene and is cleared. currentScene tells the next
    // switch which bundle reference it has to give back.
    EXPECT_TRUE(loader->targetScenePath().empty());
    EXPECT_TRUE(rm().checkUnuseAssets());
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 4);
    // The scene holds one direct reference on its bundle, which holds its dependency.
    EXPECT_EQ(Count(kLevelBundle), 2);
    // The total of 2 is this one direct reference plus the one the cache holds.
    EXPECT_EQ(Bundle(kLevelBundle)->GetDirectRetainCount(), 1);
    EXPECT_EQ(Count(kCommonBundle), 2);

    // The bar only rises: the "empty" share, the scene's, the preload's, then the end.
    auto bars = Bars();
    // Checked with ASSERT because front() and back() below must not be called on an empty list.
    ASSERT_FALSE(bars.empty());
    // Equal neighbours pass, so the bar may report a value twice but may not fall back.
    EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
    EXPECT_FLOAT_EQ(bars.front(), 0.1f);
    // The values come back from Lua as doubles, and a float 0.9 differs from the double 0.9 by
    // about 2e-8. The search therefore uses a tolerance rather than equality.
    EXPECT_NE(
        std::find_if(bars.begin(), bars.end(), [](double v) { return std::abs(v - 0.9) < 1e-6; }),
        bars.end());
    EXPECT_EQ(bars.back(), 1.0);
    EXPECT_EQ(loader->loadingPercent(), 1.0f);
    EXPECT_EQ(panel->processText()->text(), "100%");

    // The panel goes back through the resource manager: hidden now, destroyed after 0.3 s.
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    Step(20);
    // The shared pointer keeps the C++ object alive after the engine has destroyed it, so it can
    // still be asked.
    EXPECT_TRUE(panel->IsDestroyed());

    // The next switch gives the level's reference back in "empty" and takes the base's.
    size_t mark = timeline.size();
    // The timeline keeps the first switch's calls. The search below starts at mark, since
    // otherwise the earlier OnProcessFinish would match and the wait would end at once.
    Lua(R"(Switch("base"))");
    Run([&] { return FrameOf("OnProcessFinish", mark) >= 0; });
    EXPECT_EQ(LoadSceneMgr::GetActiveSceneName(), "base");
    EXPECT_FALSE(Bundle(kLevelBundle));
    EXPECT_EQ(Count(kCommonBundle), 1);  // the cache's own reference, until a bulk unload
    EXPECT_EQ(Count(kBaseBundle), 2);
    EXPECT_TRUE(log->Has("LoadedAssetBundles count:"));
}

TEST_F(SceneSwitchTest, ScenePathFolderDropsOnlyAFinalNumberSuffix) {
    // Only an underscore followed by digits up to the end is dropped, and only once: a_1_2 gives
    // the folder a_1. x_ has no digits and b_12a ends in a letter, so both stay whole. The file
    // keeps the full name in each case.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"level_2", "Assets/Scenes/level/level_2.engine"},
        {"a_1_2", "Assets/Scenes/a_1/a_1_2.engine"},
        {"base", "Assets/Scenes/base/base.engine"},
        {"x_", "Assets/Scenes/x_/x_.engine"},
        {"b_12a", "Assets/Scenes/b_12a/b_12a.engine"},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(LoadSceneMgr::ScenePath(name), path) << name;
}

TEST_F(SceneSwitchTest, BarTextAndCallbackAreClamped) {
    Lua(R"(Switch("base"))");
    auto panel = std::dynamic_pointer_cast<SceneBarProcess>(loader->LoadProcess());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->transform()->Find("Nego_Bars")->gameObject()->activeSelf());
    struct Case {
        float in, shown;
        std::string text;
    };
    // Percentages round half up: 0.456 gives 45.6 and so 46%, and 0.125 gives exactly 12.5 and so
    // 13%. Values outside 0 to 1 are clamped before the bar, the text and the Lua callback see
    // them.
    const std::vector<Case> cases = {
        {0.456f, 0.456f, "46%"}, {0.125f, 0.125f, "13%"}, {1.7f, 1, "100%"}, {-0.2f, 0, "0%"}};
    for (const auto& c : cases) {
        // Emptied for each case, so that a size of 1 below proves one callback per SetProcessBar.
        Lua("bars = {}");
        panel->SetProcessBar(c.in);
        EXPECT_EQ(panel->processText()->text(), c.text) << c.in;
        EXPECT_FLOAT_EQ(panel->processBar()->fillAmount(), c.shown);
        auto bars = Bars();
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_FLOAT_EQ(float(bars[0]), c.shown);
    }
    panel->SetTips("tip");
    EXPECT_EQ(panel->tipsText()->text(), "tip");
}

TEST_F(SceneSwitchTest, SecondStartWhileLoadingIsIgnoredAndANewOneRunsAfterwards) {
    Lua(R"(Switch("level_2"))");
    Step();
    // Started one frame into the first switch. The request is dropped, not queued: level_2 stays
    // the target and becomes the active scene.
    Lua(R"(Switch("base"))");
    EXPECT_EQ(loader->targetScene(), "level_2");
    RunUntilCall("OnProcessFinish");
    EXPECT_EQ(LoadSceneMgr::GetActiveSceneName(), "level_2");
    size_t mark = timeline.size();
    Lua(R"(Switch("base"))");
    Run([&] { return FrameOf("OnProcessFinish", mark) >= 0; });
    EXPECT_EQ(LoadSceneMgr::GetActiveSceneName(), "base");
}

TEST_F(SceneSwitchTest, SwitchInsideTheEndWaitsKeepsThePanelAndSkipsTheOldFinish) {
    // The script starts base after the level's OnLoadSceneFinish but before its OnProcessFinish,
    // when the level is loaded and the panel is still up.
    Lua(R"(nextScene = "base"; Switch("level_2"))");
    auto panel = loader->LoadProcess();
    RunUntilCall("OnProcessFinish");
    // Two switches give two begins and two finishes, but a single "bar 1" and OnProcessFinish. The
    // end of the first switch must not run, because it would hide the panel that the second one is
    // using.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{
                  "UpdateLoadingText", "OnLoadSceneBegin", "OnLoadSceneFinish", "UpdateLoadingText",
                  "OnLoadSceneBegin", "OnLoadSceneFinish", "bar 1", "OnProcessFinish"}));
    EXPECT_EQ(LoadSceneMgr::GetActiveSceneName(), "base");
    // Either state is right, because the panel is hidden first and destroyed only after a delay.
    EXPECT_TRUE(panel->IsDestroyed() || !panel->gameObject()->activeSelf());
    EXPECT_EQ(Count(kBaseBundle), 2);
    EXPECT_FALSE(Bundle(kLevelBundle));
}

TEST_F(SceneSwitchTest, SwitchToTheHeldSceneKeepsOneReference) {
    Lua(R"(Switch("level_2"))");
    RunUntilCall("OnProcessFinish");
    size_t mark = timeline.size();
    // Going to the scene already held releases its reference and takes it again, so the counts end
    // as they were.
    Lua(R"(Switch("level_2"))");
    Run([&] { return FrameOf("OnProcessFinish", mark) >= 0; });
    EXPECT_EQ(Count(kLevelBundle), 2);
    EXPECT_EQ(Bundle(kLevelBundle)->GetDirectRetainCount(), 1);
    mark = timeline.size();
    Lua(R"(Switch("base"))");
    Run([&] { return FrameOf("OnProcessFinish", mark) >= 0; });
    // One switch away is enough to free the bundle. A second reference left over from the repeated
    // switch would have kept it loaded.
    EXPECT_FALSE(Bundle(kLevelBundle));
}

TEST_F(SceneSwitchTest, BuiltInTargetLoadsNoBundleAndTheLoginViewIsSetUp) {
    Util::SetVersion("1.2.3.4");
    LoadSceneMgr::settings().isCn = [] { return true; };
    Lua(R"(Switch("level_2"))");
    RunUntilCall("OnProcessFinish");
    size_t mark = timeline.size();
    // The level is loaded first so that there is a bundle reference to give back on the way to a
    // target that has no bundle.
    Lua(R"(Switch("login"))");
    Run([&] { return FrameOf("OnProcessFinish", mark) >= 0; });
    EXPECT_EQ(LoadSceneMgr::GetActiveSceneName(), "login");
    // A built-in scene leaves no path here, so the next switch has no scene bundle to release.
    EXPECT_TRUE(loader->currentScene().empty());
    EXPECT_FALSE(Bundle(kLevelBundle));  // released in the "empty" step
    auto view = Engine::GameObject::Find("login_canvas/PnlLogin");
    ASSERT_TRUE(view);
    // The probe records each call with its argument, so this checks the order of the setup as well
    // as the values.
    EXPECT_EQ(view->GetComponent<KivTest::LoginViewProbe>()->got,
              (std::vector<std::string>{"SetVersionTip 1.2.3.4", "SetWarningTip",
                                        "IsBtnRepairShow true", "AddBtnElectonicTagAction"}));
    // The version is set through a static function and outlives this fixture, so it is put back
    // for the tests that follow.
    Util::SetVersion("0.0.0.0");
}

TEST_F(SceneSwitchTest, LuaHoldsTheEndByClearingTheIdleFlag) {
    // The flag is cleared in the same script as Switch, before a frame can pass and the switch can
    // reach its end.
    Lua(R"(Switch("base"); LoadSceneMgr.Instance:SetProcessBarIdle(false))");
    // The condition is never true, so this steps exactly 60 frames.
    Run([] { return false; }, 60);
    EXPECT_EQ(FrameOf("OnLoadSceneFinish"), -1);
    EXPECT_TRUE(loader->isLoading());
    Lua(R"(LoadSceneMgr.Instance:SetProcessBarIdle(true))");
    RunUntilCall("OnProcessFinish");
    // The loader was only waiting for the flag, so it finishes in the first frame after the
    // release, frame 61.
    EXPECT_EQ(FrameOf("OnLoadSceneFinish"), 60 + 1);
}

TEST_F(SceneSwitchTest, BeginWaitsForAFilledBattleSet) {
    // The set is filled but not started, which counts as not done and holds the switch before its
    // first Lua call.
    rm().AddBattlePreloadAsset("Assets/Common/c.txt", Engine::AssetTypes::TextAsset());
    Lua(R"(Switch("base"))");
    Run([] { return false; }, 10);
    EXPECT_EQ(FrameOf("OnLoadSceneBegin"), -1);
    rm().StartBattlePreload();
    RunUntilCall("OnProcessFinish");
    // Nothing happened during the first ten frames, so the begin can only come after
    // StartBattlePreload.
    EXPECT_GT(FrameOf("OnLoadSceneBegin"), 10);
    EXPECT_EQ(rm().battleLoadedAssets().size(), 1u);
}

TEST_F(SceneSwitchTest, ForeignSceneFailsTheAssertionAndHidingDuringASwitchIsRefused) {
    // Makes a failed assertion throw, so the refusal below can be caught and its text compared.
    Engine::Debug::SetRaiseAssertions(true);
    Lua(R"(autoEmpty = false; Switch("level_2"))");
    RunUntilCall("OnLoadSceneBegin");
    try {
        loader->CheckHideProcess();
        // ADD_FAILURE records the failure but lets the test run on, so the assertion setting is
        // still switched back at the end.
        ADD_FAILURE();
    } catch (const Engine::AssertionException& e) {
        EXPECT_STREQ(e.what(), "load scene is loading, hide process error");
    }
    // The refused call leaves the panel in place for the running switch.
    EXPECT_TRUE(loader->LoadProcess());
    // Loads a scene the loader did not ask for. The assertion text names the loaded scene and then
    // the target, and the loader does not take the scene for its own.
    Engine::SceneManager::LoadScene("login");
    EXPECT_TRUE(log->Has("login   level_2"));
    Run([] { return false; }, 20);
    EXPECT_TRUE(loader->isLoading());  // the switch does not advance
    EXPECT_EQ(FrameOf("OnLoadSceneFinish"), -1);
    Engine::Debug::SetRaiseAssertions(false);
}

TEST_F(SceneSwitchTest, MissingLuaFunctionFailsItsAssertion) {
    // The function is removed after the fixture's script has defined it, so the loader misses it
    // only when it makes the call. Raising is off here, so the failed assertion is just logged.
    Lua("OnLoadSceneBegin = nil");
    Lua(R"(Switch("base"))");
    Run([] { return false; }, 5);
    EXPECT_TRUE(log->Has("call lua function OnLoadSceneBegin fail, fun no exist"));
}

TEST_F(SceneSwitchTest, SynchronousLoadsWhenAsyncLoadingIsOff) {
    LoadSceneMgr::settings().loadAssetsAsync = [] { return false; };
    for (int i = 0; i < 3; ++i)
        rm().AddPreloadAsset("Assets/Level/p" + std::to_string(i) + ".txt",
                             Engine::AssetTypes::TextAsset());
    Lua(R"(Switch("level_2"))");
    RunUntilCall("OnProcessFinish");
    // The synchronous path must leave the same references as the asynchronous one: the cache's and
    // the scene's.
    EXPECT_EQ(Count(kLevelBundle), 2);
    EXPECT_EQ(rm().GetTotalPreloadAssetCnt(), 0);  // loaded one by one, each entry removed
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 3);
}

TEST_F(SceneSwitchTest, BarPanelUnderAParentSortsAboveItsCanvases) {
    // A dialog root with its own canvas (order 5) and two more below it, one of them inactive.
    auto top = Engine::GameObject::Create("TopDialog");
    top->AddComponent<Engine::Canvas>()->set_sortingOrder(5);
    // The panel will hang under this object, and loading the next scene would otherwise destroy
    // both in the middle of the switch.
    Engine::DontDestroyOnLoad(top);
    auto a = Engine::GameObject::Create("a");
    a->transform()->SetParent(top->transform(), false);
    a->AddComponent<Engine::Canvas>();
    auto b = Engine::GameObject::Create("b");
    b->transform()->SetParent(top->transform(), false);
    b->AddComponent<Engine::Canvas>();
    // Inactive canvases must count too, or b would be missed and the order would come out as 9
    // instead of 10.
    b->SetActive(false);
    auto guide = Engine::GameObject::Create("Guide");
    // An offset other than zero, so the check below proves that the guide's position is reset
    // under its new parent.
    guide->transform()->set_localPosition({3, 4, 0});

    loader->StartLoadScene("base", "", false, "", top, "", guide);
    auto panel = std::dynamic_pointer_cast<SceneBarProcess>(loader->LoadProcess());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->transform()->parent(), top->transform());
    EXPECT_EQ(panel->topDialogCanvas(), top.get());
    EXPECT_EQ(panel->transform()->localPosition(), (Engine::Vector3{0, 0, 0}));
    // 5 + the four canvases under the top object (its own, a, b and the panel's) + 1.
    auto canvas = panel->gameObject()->GetComponent<Engine::Canvas>();
    EXPECT_EQ(canvas->sortingOrder(), 10);
    // A canvas nested under another uses its own sorting order only with this flag set; without it
    // the 10 would have no effect.
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(guide->transform()->parent(), panel->GuideRoot.get());
    EXPECT_EQ(guide->transform()->localPosition(), (Engine::Vector3{0, 0, 0}));
    RunUntilCall("OnProcessFinish");
    EXPECT_GE(FrameOf("OnProcessFinish"), 0);
    // Scene changes do not remove this object, so the test has to destroy it.
    engine.DestroyImmediate(top.get());
}

}  // namespace

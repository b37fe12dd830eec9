/*
 * SetUp brings up the resource manager, then the Lua host, then the loader. The loader calls
 * global functions in the Lua script, which append names to a table and can also call back into
 * the loader to move a switch along. Run steps the engine and copies new names into the timeline
 * with their frame number, and FrameOf and Names read that timeline. Frame numbers count only the
 * steps made through Run, not those in SetUp or direct calls to Step.
 */
#pragma once
// A scene loader on a resource manager whose bundles hold the loading panel, two scenes in their
// own bundles and the Lua entry script; the built-in scenes "empty" and "login" are registered.
// The Lua script records every call the loader makes, so tests step frame by frame and read
// the order back.
#include <string>
#include <utility>
#include <vector>

#include "ResourceFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/lua/LuaClient.h"
#include "frame/lua/LuaEngine.h"
#include "frame/lua/LuaFileLoader.h"
#include "resources/scene/LoadProcessBase.h"
#include "resources/scene/LoadSceneMgr.h"

void KivLuaBindings_engine_assets(Engine::LuaState& lua);
void KivLuaBindings_resources(Engine::LuaState& lua);
void KivLuaBindings_resources_scene(Engine::LuaState& lua);

namespace KivTest {

// Stands in for the login view: records the messages the loader sends it.
class LoginViewProbe : public Engine::Behaviour {
public:
    std::vector<std::string> got;
    void SetVersionTip(std::string v) { got.push_back("SetVersionTip " + v); }
    void SetWarningTip() { got.push_back("SetWarningTip"); }
    void IsBtnRepairShow(bool show) { got.push_back(show ? "IsBtnRepairShow true" : "false"); }
    void AddBtnElectonicTagAction() { got.push_back("AddBtnElectonicTagAction"); }
};

// Both direct children start inactive, so one that is found active was switched on during the run.
// The animator names its controller by asset path, and SetUp packs the two into the same bundle.
inline const char* kPanelTemplate = R"({"name":"PnlSceneLoading",
  "components":[{"type":"Engine.Canvas","fields":{"sortingOrder":7}}],
  "children":[
    {"name":"Nego_Bars","active":false,"children":[
      {"name":"ProgC_Loading","components":[{"type":"Engine.Image"}]},
      {"name":"Nego_TipsRatio","children":[
        {"name":"TxtC_Ratio","components":[{"type":"Engine.Text"}]},
        {"name":"TxtC_Tips","components":[{"type":"Engine.Text"}]}]},
      {"name":"ImgC_BgFull","components":[{"type":"Engine.Image"}]},
      {"name":"Nego_CelLoadingGuide"}]},
    {"name":"Nego_Cloud","active":false,"components":[{"type":"Engine.Animator","fields":{
      "runtimeAnimatorController":{"asset":"Assets/UI/loading/cloud.controller",
                                   "type":"Engine.AnimatorController"}}}]}]})";

// Enter 1 s and quit 0.4 s of clip time, played at speed 2: 25 and 10 frames of 0.02 s.
inline const char* kCloudController = R"({
  "clips":[{"name":"Nego_Cloud_idle","length":1,"loop":true},
           {"name":"Nego_Cloud_enter","length":1,"events":[{"time":0.2,"functionName":"Stale"}]},
           {"name":"Nego_Cloud_quit","length":0.4}],
  "states":[{"name":"Nego_Cloud_idle","clip":"Nego_Cloud_idle"},
            {"name":"Nego_Cloud_enter","clip":"Nego_Cloud_enter"},
            {"name":"Nego_Cloud_quit","clip":"Nego_Cloud_quit"}]})";

// The tables and flags are globals so that Lua(), Calls() and Bars() can reach them. Setting
// autoEmpty to false holds the switch at OnLoadSceneBegin until a test starts the empty scene
// itself. Switch sets the bar callback after StartLoadScene and allows for there being no process.
// A bar value of 1 is also noted in calls, so its place among the other calls can be checked.
// OnLoadSceneFinish clears nextScene before switching, otherwise every finish would start the same
// scene again.
inline const char* kMainLua = R"(
calls = {}
bars = {}
autoEmpty = true
nextScene = nil
local function note(name) calls[#calls + 1] = name end
function Main() end
function UpdateLoadingText() note("UpdateLoadingText") end
function OnLoadSceneBegin()
    note("OnLoadSceneBegin")
    if autoEmpty then LoadSceneMgr.Instance:StartLoadEmptyScene() end
end
function Switch(name, cloud)
    local m = LoadSceneMgr.Instance
    m:StartLoadScene(name, "", cloud or false, "", nil, "", nil)
    local p = m.LoadProcess
    if p then
        p:SetProcessBarChangeCallBack(function(v)
            bars[#bars + 1] = v
            if v == 1 then note("bar 1") end
        end)
    end
end
function OnLoadSceneFinish()
    note("OnLoadSceneFinish")
    if nextScene then
        local n = nextScene
        nextScene = nil
        Switch(n)
    end
end
function OnProcessFinish() note("OnProcessFinish") end
)";

class SceneSwitchFixture : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // The type registry outlives a single test, so the initializer of this static registers
        // the probe once per process, in the first SetUp.
        static const bool types = [] {
            Engine::TypeRegistry::Get()
                .Register<LoginViewProbe, Engine::Behaviour>("KivTest.LoginViewProbe")
                .Message("SetVersionTip", &LoginViewProbe::SetVersionTip)
                .Message("SetWarningTip", &LoginViewProbe::SetWarningTip)
                .Message("IsBtnRepairShow", &LoginViewProbe::IsBtnRepairShow)
                .Message("AddBtnElectonicTagAction", &LoginViewProbe::AddBtnElectonicTagAction);
            return true;
        }();
        (void)types;
        Kiv::LoadSceneMgr::settings() = {};
        Kiv::LuaFileLoader::SetScriptSource(nullptr);  // scripts come from the bundles
        KivPack::BuildSet set;
        set.AddAsset("Assets/Code/BundleLua/Main.lua.bytes", "Engine.TextAsset", kMainLua,
                     "assets/code/bundlelua_assetbundle");
        // The path comes from the loader's own constant, so the packed panel stays where the
        // loader's constant points.
        set.AddAsset(Kiv::LoadSceneMgr::BAR_ASSET, "Engine.GameObject", kPanelTemplate,
                     "assets/ui/loading_assetbundle");
        set.AddAsset("Assets/UI/loading/cloud.controller", "Engine.AnimatorController",
                     kCloudController, "assets/ui/loading_assetbundle");
        set.AddAsset("Assets/Scenes/level/level_2.engine", "Engine.SceneAsset",
                     R"([{"name":"LevelRoot"}])", "assets/scenes/level_assetbundle");
        set.AddAsset("Assets/Scenes/base/base.engine", "Engine.SceneAsset",
                     R"([{"name":"BaseRoot"}])", "assets/scenes/base_assetbundle");
        set.AddAsset("Assets/Common/c.txt", "Engine.TextAsset", "c", "assets/common_assetbundle");
        // Puts twelve small assets, p0.txt to p11.txt, into one bundle, apart from the scenes.
        for (int i = 0; i < 12; ++i)
            set.AddAsset("Assets/Level/p" + std::to_string(i) + ".txt", "Engine.TextAsset", "p",
                         "assets/level/preload_assetbundle");
        // Only the level scene's bundle has a dependency; the base scene's bundle stands alone,
        // which gives tests both cases.
        set.AddDependency("assets/scenes/level_assetbundle", "assets/common_assetbundle");
        Install(set);
        // A failure here ends SetUp and skips the test body, but TearDown still runs, with host
        // and loader null.
        ASSERT_TRUE(Initialize());
        // Loading a scene would otherwise destroy the resource manager's object along with the old
        // scene.
        Engine::DontDestroyOnLoad(managerObject);
        Engine::SceneManager::RegisterScene("empty", "[]");
        // The probe's type name must match the one registered above, or the login scene has no
        // component to record the messages.
        Engine::SceneManager::RegisterScene("login", R"([{"name":"login_canvas","children":[
                {"name":"PnlLogin","components":[{"type":"KivTest.LoginViewProbe"}]}]}])");

        // Set before the host is created, because the script needs LoadSceneMgr as a Lua global as
        // soon as one of its functions uses it.
        Engine::LuaClient::SetBinder([](Engine::LuaState& lua) {
            KivLuaBindings_engine_assets(lua);
            KivLuaBindings_resources(lua);
            KivLuaBindings_resources_scene(lua);
        });
        host = Kiv::LuaEngine::CreateHost();
        host->Init();
        loader = Kiv::LoadSceneMgr::Create();
        Step();  // the loader's Start subscribes to scene loads
    }
    void TearDown() override {
        // The null checks cover a SetUp that stopped early. Host and loader go before the base
        // class destroys the resource manager.
        if (host) engine.DestroyImmediate(host->gameObject());
        if (loader) engine.DestroyImmediate(loader->gameObject());
        Engine::LuaClient::SetBinder(nullptr);
        Kiv::LoadSceneMgr::settings() = {};
        ResourceFixture::TearDown();
    }

    // In Lua a chunk name starting with = is shown as it stands, so errors in this code read as
    // test:1: and so on.
    void Lua(const std::string& code) { host->DoString(code, "=test"); }
    std::vector<std::string> Calls() {
        return host->luaState()->GetGlobal<std::vector<std::string>>("calls");
    }
    std::vector<double> Bars() { return host->luaState()->GetGlobal<std::vector<double>>("bars"); }

    // Steps frames until `until` returns true (at most maxFrames), recording for every Lua call
    // the frame it came in (0 for calls made before the first step).
    void Run(const std::function<bool()>& until, int maxFrames = 200) {
        // The condition is tested before each step, so one that already holds steps no frame.
        // Running out of frames is not reported, so the caller has to check the outcome.
        for (int i = 0; i < maxFrames && !until(); ++i) {
            Step();
            ++frame;
            Record();
        }
    }
    // Looks through the whole timeline, so a name recorded earlier ends it at once. To wait for a
    // later call of the same name, use Run with FrameOf and a start index.
    void RunUntilCall(const std::string& name, int maxFrames = 200) {
        Run([&] { return FrameOf(name) >= 0; }, maxFrames);
    }
    // The timeline's length marks how many calls have been copied: with 3 entries and 5 calls,
    // indexes 3 and 4 are added with the current frame. This relies on calls only growing; after a
    // script empties it, new names are missed until it is longer than the timeline again.
    void Record() {
        auto calls = Calls();
        for (size_t i = timeline.size(); i < calls.size(); ++i)
            timeline.push_back({frame, calls[i]});
    }
    // The frame of the first recorded call of that name after `from` entries, or -1.
    int FrameOf(const std::string& name, size_t from = 0) {
        // Picks up calls made since the last step, such as those from Lua(), and gives them the
        // current frame number.
        Record();
        for (size_t i = from; i < timeline.size(); ++i)
            if (timeline[i].second == name) return timeline[i].first;
        return -1;
    }
    std::vector<std::string> Names() {
        Record();
        std::vector<std::string> names;
        for (auto& [f, n] : timeline) names.push_back(n);
        return names;
    }

    std::shared_ptr<Kiv::LuaEngine> host;
    std::shared_ptr<Kiv::LoadSceneMgr> loader;
    std::vector<std::pair<int, std::string>> timeline;
    int frame = 0;
};

}  // namespace KivTest

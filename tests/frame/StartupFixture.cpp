/*
 * Builds a complete start-up environment for a test and steps it frame by frame: bundles on disk,
 * a local resource server, a login scene with a recording view, and a clock the test controls.
 * SetUp writes the default content and installs process-wide hooks; Launch then creates the engine
 * and enters the game, and Tick or RunUntil moves the machine on. A test can swap content with
 * Install or Publish before it launches. Several hooks capture the fixture, so TearDown ends the
 * engine first and then clears them.
 */
#include "frame/StartupFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "KivLuaBindingsAll.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/lua/LuaClient.h"
#include "kivpack/RemoteTree.h"
#include "frame/GameManager.h"
#include "frame/RuntimeInitialize.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "frame/login/LoginView.h"
#include "frame/login/ProcessBarView.h"
#include "frame/lua/LuaFileLoader.h"
#include "platform/AnalyticsManager.h"
#include "platform/KSDKManager.h"
#include "platform/PlatformDialog.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/MachineGame.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/StartupRequestState.h"
#include "frame/startup/StartupResults.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "resources/ResourceManager.h"
#include "update/AssetUpdater.h"
#include "update/UpdateInfo.h"
#include "util/CoroutineManager.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"

namespace KivTest {

namespace fs = std::filesystem;

// Main and the two callbacks add their names to `calls`, which keeps the order in which they ran.
// `frames` starts to count once Main has added its handler. RequestReload stores the scene name
// before it raises the trigger, so the name is on the blackboard when a transition reacts.
const char* const kMainLua = R"(
    frames = 0
    calls = {}
    function Main()
        calls[#calls + 1] = "Main"
        UpdateBeat:Add(function() frames = frames + 1 end)
    end
    function OnInitOK() calls[#calls + 1] = "OnInitOK" end
    function StopLoginTimer() calls[#calls + 1] = "StopLoginTimer" end
    function TEXT(s) return s end
    function RequestReload(scene)
        local m = ioo.gameControler
        m.Blackboard:AddData("sceneName", scene)
        m:SetTrigger("ReloadGame")
    end
)";

namespace {

// Runs during static initialization, before a test can load the scene text that names this type.
// The Message entries make the three methods reachable by name, and the returned bool merely gives
// the initializer a value to store.
const bool g_registered = [] {
    Engine::TypeRegistry::Get()
        .Register<RecordingLoginView, Engine::Component>("KivTest.RecordingLoginView")
        .Message("SetLoginProcess", &RecordingLoginView::SetLoginProcess)
        .Message("SetWarningTip", &RecordingLoginView::SetWarningTip)
        .Message("IsBtnRepairShow", &RecordingLoginView::IsBtnRepairShow);
    return true;
}();

// The login scene: the canvas with the login panel and its view.
const char* kLoginScene = R"({"roots":[{"name":"login_canvas","children":[
    {"name":"PnlLogin","components":[{"type":"Kiv.LoginView",
                                      "fields":{"LoginProcess":{"ref":"process"}}},
                                     {"type":"KivTest.RecordingLoginView"}],
     "children":[{"name":"TxtC_Process","components":[{"type":"Engine.Text","id":"process"}]}]}]}]})";

// The login background: the update screens on the progress-bar holder, the delay tip.
const char* kLoginBg = R"({"name":"PnlLoginBg","children":[
    {"name":"Nego_ProcessBar","components":[{"type":"Kiv.AssetUpdateMessage"},
                                            {"type":"Kiv.AssetRepairMessage"}]},
    {"name":"Nego_NetworkDelay","components":[{"type":"Kiv.NetWorkDelay"}],
     "children":[{"name":"TxtC_NetworkDelayTips","active":false,
                  "components":[{"type":"Engine.Text"}]}]}]})";

}  // namespace

KivPack::BuildSet StartupFixture::Package(const std::optional<std::string>& mainLua) {
    KivPack::BuildSet set;
    const std::string ui = "assets/ui/res_assetbundle";
    set.AddAsset("Assets/Font/readme.txt", "Engine.TextAsset", "font", "assets/font_assetbundle");
    // The table goes from source text to language to translation; the second entry, for example,
    // gives "timed out" for English.
    set.AddAsset(
        "Assets/UI/res/config/i18nJson.json", "Engine.TextAsset",
        R"({"正在初始化游戏...":{"English":"Starting the game..."},"下载超时":{"English":"timed out"}})",
        ui);
    set.AddAsset("Assets/UI/res/prefab/PnlLoginBg.prefab", "Engine.GameObject", kLoginBg, ui);
    // The sample's bar: the repair and update screens draw on its children.
    set.AddAsset(
        "Assets/UI/res/prefab/CelProcessBar.prefab", "Engine.GameObject",
        Engine::ReadFileBytes(KIV_SOURCE_DIR "/content/Assets/UI/res/prefab/CelProcessBar.prefab")
            .value(),
        ui);
    set.AddAsset("Assets/UI/res/prefab/quitgame_root.prefab", "Engine.GameObject",
                 R"({"name":"quitgame_root"})", ui);
    // No other asset here names the script bundle, so without a script the set has no such bundle
    // at all, rather than one with an empty script.
    if (mainLua)
        set.AddAsset("Assets/Code/BundleLua/Main.lua.bytes", "Engine.TextAsset", *mainLua,
                     "assets/code/bundlelua_assetbundle");
    return set;
}

void StartupFixture::Install(const KivPack::BuildSet& set) {
    // Clears the folder first, so bundles of an earlier set can't remain beside the new ones. A
    // folder that doesn't exist yet is no error for remove_all.
    fs::remove_all(dir / "streaming/asset_bundle");
    set.Write(dir / "streaming/asset_bundle");
}

void StartupFixture::Publish(const KivPack::BuildSet& set, const std::string& version) {
    // Works in two stages: the set is written to "built", then turned into the versioned tree in
    // "remote", which is what the server hands out. Both are emptied first, so publishing again in
    // one test leaves no files of the previous version.
    fs::remove_all(dir / "built");
    fs::remove_all(dir / "remote");
    set.Write(dir / "built");
    KivPack::WriteRemoteTree(dir / "built", version, dir / "remote");
    server.ServeDirectory("/patch", dir / "remote");
}

std::string StartupFixture::UpdateInfoText(const std::string& patchVersion) const {
    // The resource address ends in "/patch", the prefix under which Publish serves the tree, so
    // the two must change together. The server's base address is part of the text, which is why
    // SetUp asks for it after starting the server.
    return R"({"serverList_key":"k","white_list":"10.0.0.1;10.0.0.2","patch_version":")" +
           patchVersion + R"(","min_app_version":"1.0.0","resource_url":")" + server.BaseUrl() +
           R"(/patch"})";
}

void StartupFixture::SetUp() {
    Kiv::LoginView::RegisterType();
    Kiv::ProcessBarView::RegisterType();
    // KIV_TEST_LOG=1 shows the client's log while a test runs.
    static const bool logging = [] {
        // The initializer of a local static runs once per process, so later tests don't add a
        // second debugger and print each line twice.
        if (std::getenv("KIV_TEST_LOG"))
            Kiv::Debugger::AddDebugger(std::make_shared<Kiv::EngineDebugger>());
        return std::getenv("KIV_TEST_LOG") != nullptr;
    }();
    Engine::Debug::SetConsoleEcho(logging);
    for (const char* sub : {"persistent", "cache", "streaming", "data"})
        fs::create_directories(dir / sub);
    // The application's roots point into this fixture's temporary folder. The streaming root is
    // the folder Install writes below.
    Engine::Application::SetRoots({(dir / "persistent").string(), (dir / "streaming").string(),
                                   (dir / "cache").string(), (dir / "data").string()});
    Engine::PlayerPrefs::DeleteAll();
    Install(Package());
    server.Start();
    // The remote tree starts with the same content as the built-in package, under the version that
    // UpdateInfoText names by default.
    Publish(Package(), "1.0.1");
    server.Put("/res/serverstate", "1\n");
    server.Put("/res/android/updateinfo.json", UpdateInfoText());
    // The "k" in the file name matches the serverList_key in UpdateInfoText, and "/res/" matches
    // the resource_path in the configuration loaded next.
    server.Put("/res/serverList/info_server_k.json", R"({"servers":[1,2]})");
    Kiv::RemoteConfig::LoadFromText(R"({"resource_ip":")" + server.BaseUrl() +
                                    R"(/","resource_path":"res","platform":"android"})");
    Kiv::UpdateInfoConfig::Reset();
    Kiv::PlatformDialog::Clear();
    Kiv::AnalyticsManager::Instance().Reset();
    // These three hooks copy what the start-up reports into the fixture's members. They hold
    // `this`, so they must not outlive the fixture.
    Kiv::StartupResults::storeUpdateInfo = [this](const std::string& t) { updateInfo = t; };
    Kiv::StartupResults::storeServerList = [this](const std::string& t) { serverList = t; };
    Kiv::StartupResults::setServerMaintain = [this] { serverMaintain = true; };
    Engine::LuaClient::SetBinder(KivBindAllLua);
    Kiv::LuaFileLoader::SetScriptSource(nullptr);
    Kiv::AssetUpdater::ResetServices();
    // Puts the scene name on the blackboard before handing the machine over, so it is there before
    // the first state runs.
    Kiv::GameManager::SetMachineFactory([this] {
        auto m = std::make_shared<Kiv::MachineGame>();
        m->blackboard().AddData("sceneName", std::string("login"));
        return m;
    });
}

void StartupFixture::TearDown() {
    // The engine ends before the hooks below are cleared, so its objects don't run on with half of
    // their services gone.
    Shutdown();
    Engine::Time::SetRealtimeClock(nullptr);  // it reads this fixture's clock
    Engine::Debug::SetRaiseAssertions(false);
    Kiv::GameManager::SetMachineFactory(nullptr);
    Engine::LuaClient::SetBinder(nullptr);
    Kiv::StartupResults::storeUpdateInfo = nullptr;
    Kiv::StartupResults::storeServerList = nullptr;
    Kiv::StartupResults::setServerMaintain = nullptr;
    Kiv::RemoteConfig::Reset();
    Kiv::UpdateInfoConfig::Reset();
    Kiv::KSDKManager::BindImplementation(nullptr);
    Kiv::PlatformDialog::Clear();
    Kiv::I18nTool::Reset();
    Kiv::AssetUpdater::ResetServices();
    Kiv::UpdateInfo::Release();
    Kiv::ResourceManager::settings() = {};
    Engine::PlayerPrefs::DeleteAll();
    server.Stop();
    Engine::Debug::SetConsoleEcho(true);
}

void StartupFixture::Shutdown() {
    // The runtime goes before the bundles, so the engine has ended when the content it used is
    // unloaded. Resetting an empty pointer does nothing, which lets Launch and TearDown call this
    // with no engine running.
    runtime.reset();
    for (auto& b : Engine::AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
    Kiv::ioo::Reset();
}

void StartupFixture::Launch() {
    // A second Launch in one test acts as a restart: the old engine ends and the records of states
    // and frames are emptied, while the files, the server's content and the fake clock stay as
    // they were.
    Shutdown();
    Kiv::UpdateInfo::Release();
    Kiv::PlatformDialog::Clear();
    Kiv::UpdateInfoConfig::Reset();
    visited.clear();
    frames = 0;
    runtime = std::make_unique<Engine::Runtime>();
    // Real time is read from `clock`, so a test can let long timeouts pass without waiting for
    // them.
    Engine::Time::SetRealtimeClock([this] { return clock; });
    Engine::SceneManager::RegisterScene("login", kLoginScene);
    Engine::SceneManager::LoadScene("login");
    // Taken before the game is entered, so the view is at hand for whatever the start-up sends it.
    // The shared pointer keeps its records readable after the scene is gone.
    view = Engine::GameObject::Find("login_canvas/PnlLogin")->GetComponent<RecordingLoginView>();
    Kiv::RuntimeInitialize::EnterGame();
    // Tick records changes of state, so the state entered during EnterGame has to be noted here.
    lastState = Current();
    visited = {lastState};
}

Kiv::MachineGame* StartupFixture::machine() const {
    // Gives null when there is no machine or it is of another type; Current and Tick both test for
    // that.
    return dynamic_cast<Kiv::MachineGame*>(Kiv::ioo::gameControler().get());
}

std::string StartupFixture::Current() const {
    auto* m = machine();
    return m && m->CurState() ? Creator::FSM::ShortTypeName(*m->CurState()) : "";
}

void StartupFixture::Tick() {
    auto* m = machine();
    auto* r = m ? dynamic_cast<const Kiv::StartupRequestState*>(m->CurState().get()) : nullptr;
    if (r) {
        // With stepSeconds 5 and attempts going from 1 to 3, the clock moves on by 10. This
        // happens before the step, so the engine sees the new time in the same frame. At the
        // default of 0 the clock stands still.
        if (r->attempts() != lastAttempts) clock += stepSeconds * (r->attempts() - lastAttempts);
        lastAttempts = r->attempts();
    } else {
        lastAttempts = 0;
    }
    runtime->Step(1.0 / 30);
    ++frames;
    const std::string now = Current();
    if (now != lastState) {
        visited.push_back(now);
        lastState = now;
        // A newly entered request state counts its attempts from the start, so the old state's
        // count must not be subtracted from it.
        lastAttempts = 0;
    }
}

// The state is checked before each tick, so no frame runs if the machine is already there. A
// failure here ends this function but not the calling test, which goes on unless it checks for
// fatal failures itself.
void StartupFixture::RunUntil(const std::string& state, int maxFrames) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < deadline; ++i) {
        if (Current() == state) return;
        Tick();
        auto* m = machine();
        // Request states wait for answers over a real socket, so they get longer pauses. At 2 ms,
        // 20000 frames would take 40 s and the 30 s deadline comes first; at 200 microseconds the
        // pauses add up to about 4 s.
        if (m && dynamic_cast<const Kiv::StartupRequestState*>(m->CurState().get()))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    FAIL() << "never reached " << state << ", rests in " << Current();
}

}  // namespace KivTest

// The start-up chain from launch to the game loop with every manager real: the package's bundles
// on disk, the hot update from the resource server on 127.0.0.1, the Lua host on LuaJIT running
// the updated "Main.lua"; then a reload from Lua, the repair run, the repair offer, the guest
// login answers and a package without "Main.lua".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "frame/Const.h"
#include "frame/GameManager.h"
#include "frame/GlobalSettings.h"
#include "frame/StartupFixture.h"
#include "frame/StartupLogCapture.h"
#include "frame/ioo.h"
#include "frame/login/LoginView.h"
#include "frame/lua/LuaEngine.h"
#include "platform/AnalyticsManager.h"
#include "frame/platform/CrashReporter.h"
#include "platform/KSDKManager.h"
#include "platform/PaySDKManager.h"
#include "platform/PlatformDialog.h"
#include "platform/PushManager.h"
#include "platform/Screenshots.h"
#include "frame/startup/LanguageManager.h"
#include "frame/startup/MachineGame.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/StateInitI18n.h"
#include "frame/startup/StateLoadAssetBundles.h"
#include "frame/startup/StateUnloadPureAssetBundles.h"
#include "frame/startup/StartupResults.h"
#include "net/NetWorkDelay.h"
#include "net/NetworkManager.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "resources/audio/AudioManager.h"
#include "resources/scene/LoadSceneMgr.h"
#include "view/InputManager.h"
#include "view/MeshBatchManager.h"
#include "update/AssetRepair.h"
#include "util/FPS.h"
#include "world/HerdAnimationMgr.h"
#include "util/Debugger.h"
#include "util/LAsetting.h"
#include "util/LoggerAgent.h"

namespace {

using Kiv::PlatformDialog;
namespace fs = std::filesystem;

std::string MainOf(const std::string& version) {
    return std::string(KivTest::kMainLua) + "\nversion = \"" + version + "\"\n" +
           "function Get(name) return tostring(_G[name]) end\n"
           "function Calls() return table.concat(calls, \",\") end\n";
}

class StartupChainTest : public KivTest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // The real shared settings receive what the requests fetched.
        Kiv::StartupResults::storeUpdateInfo = nullptr;
        Kiv::StartupResults::storeServerList = nullptr;
        Kiv::StartupResults::setServerMaintain = nullptr;
        Kiv::GlobalSettings::Reset();
        Kiv::CrashReporter::Reset();
        Install(Package(MainOf("1.0.0")));
        Publish(Package(MainOf("1.0.1")), "1.0.1");
    }
    void TearDown() override {
        StartupFixture::TearDown();
        Kiv::GlobalSettings::Reset();
    }
    std::shared_ptr<Kiv::LuaEngine> Lua() const { return Kiv::ioo::luaEngine(); }
    std::string Get(const std::string& global) const {
        return Lua()->Invoke<std::string>("Get", global);
    }
    // The loaded bundle files, by path.
    static std::multiset<std::string> LoadedBundles() {
        std::multiset<std::string> paths;
        for (auto& b : Engine::AssetBundle::GetAllLoadedAssetBundles())
            paths.insert(b->path().string());
        return paths;
    }
    // The kept object of that name carries the component.
    template <class T>
    std::shared_ptr<T> Kept(const std::string& name) const {
        auto go = Engine::GameObject::Find(name);
        if (!go) return nullptr;
        EXPECT_EQ(go->scene(), runtime->dontDestroyOnLoadScene()) << name;
        return go->GetComponent<T>();
    }
};

TEST_F(StartupChainTest, LaunchCreatesEveryManagerAndRunsTheUpdatedScripts) {
    Launch();
    RunUntil("StateGameLoop");

    // The managers, each on its kept object, and the locator's references to them.
    auto resources = Kept<Kiv::ResourceManager>("ResourceManager");
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(Kiv::ioo::resourceManager(), resources);
    EXPECT_EQ(Kiv::ioo::inputManager(), Kept<Kiv::InputManager>("InputManager"));
    EXPECT_EQ(Kiv::ioo::batchManager(), Kept<Kiv::MeshBatchManager>("MeshBatchManager"));
    EXPECT_EQ(Kiv::ioo::loadSceneMgr(), Kept<Kiv::LoadSceneMgr>("LoadSceneMgr"));
    EXPECT_EQ(Kiv::ioo::audioManager(), Kept<Kiv::AudioManager>("AudioManager"));
    EXPECT_TRUE(resources->isFinish());
    EXPECT_EQ(Kiv::ioo::prefabPoolManager(), Kept<Kiv::PrefabPoolManager>("PrefabPoolManager"));
    EXPECT_NE(Kiv::ioo::networkManager(), nullptr);
    EXPECT_EQ(Kiv::ioo::networkManager(), Kept<Kiv::NetworkManager>("NetworkManager"));
    EXPECT_EQ(Kiv::ioo::screenshots(), Kept<Kiv::Screenshots>("Screenshots"));
    EXPECT_EQ(Kiv::ioo::luaEngine(), Kept<Kiv::LuaEngine>("LuaEngine"));
    EXPECT_EQ(Kiv::ioo::languageManager(),
              Kiv::ioo::manager()->GetComponent<Kiv::LanguageManager>());
    EXPECT_NE(Kept<Kiv::FPS>("FPS"), nullptr);
    EXPECT_NE(Kept<Kiv::LoggerAgent>("LoggerAgent"), nullptr);
    EXPECT_NE(Kept<Kiv::PushManager>("PushManager"), nullptr);
    ASSERT_NE(Kiv::KSDKManager::Instance(), nullptr);
    EXPECT_EQ(Kiv::KSDKManager::Instance()->objectName(), "KSDKManager");
    ASSERT_NE(Kiv::PaySDKManager::Instance(), nullptr);
    EXPECT_EQ(Kiv::PaySDKManager::Instance()->objectName(), "PaySDKManager");
    EXPECT_NE(Kept<Kiv::HerdAnimationMgr>("HerdAnimationMgr"), nullptr);
    EXPECT_EQ(Kiv::CrashReporter::appId(), Kiv::Const::ANDROID_APPID);
    EXPECT_TRUE(Kiv::CrashReporter::exceptionHandler());
    EXPECT_EQ(Kiv::LAsetting::errReportUrl(), Kiv::RemoteConfig::GetErrReportUrl());
    // Error reports name the session's user.
    const auto savedUser = Kiv::GlobalSettings::UserName, savedUid = Kiv::GlobalSettings::Uid;
    Kiv::GlobalSettings::UserName = "ann";
    Kiv::GlobalSettings::Uid = "42";
    Tick();
    Kiv::Debugger::LogError("probe");
    const auto reports = Kept<Kiv::LoggerAgent>("LoggerAgent")->logs();
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("Uid:    ann (42)"), std::string::npos) << reports.back();
    Kiv::GlobalSettings::UserName = savedUser;
    Kiv::GlobalSettings::Uid = savedUid;

    // The shared settings and the blackboard.
    EXPECT_NE(Kiv::GlobalSettings::UpdateInfo.value_or("").find("\"patch_version\":\"1.0.1\""),
              std::string::npos);
    EXPECT_EQ(Kiv::GlobalSettings::ServerList.value_or(""), R"({"servers":[1,2]})");
    auto& board = machine()->blackboard();
    EXPECT_FALSE(board.HasData("pure_font_assetbundle"));  // unloaded after the update
    EXPECT_FALSE(board.HasData("pure_res_assetbundle"));
    EXPECT_FALSE(board.HasData("quitGameGo"));  // the game owns the Back key now
    EXPECT_FALSE(machine()->GetBool("EscapeListenerOpen", true));
    EXPECT_TRUE(board.HasData("Nego_ProcessBar"));
    EXPECT_TRUE(board.HasData("Stopwatch"));
    auto tip = board.GetData<std::shared_ptr<Kiv::NetWorkDelay>>("NetWorkDelay");
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->tips(), nullptr);
    EXPECT_TRUE(tip->tips()->gameObject()->activeSelf());  // stays until something hides it
    EXPECT_EQ(tip->tips()->text(), "Starting the game...");
    auto login = board.GetData<std::shared_ptr<Kiv::LoginView>>("LoginView");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->LoginProcess.lock()->text(), "(S036)");
    EXPECT_TRUE(view->repairShown);

    // The update fetched the new scripts before the resource manager read its lists again, so
    // Lua runs the new version; Main and OnInitOK ran once.
    EXPECT_TRUE(fs::exists(dir / "persistent/resources/assets/code/bundlelua_assetbundle"));
    EXPECT_EQ(Get("version"), "1.0.1");
    EXPECT_EQ(Lua()->Invoke<std::string>("Calls"), "Main,OnInitOK");
    std::vector<std::string> milestones;
    for (const auto& [type, id] : Kiv::AnalyticsManager::Instance().events())
        if (type == "preload") milestones.push_back(id);
    EXPECT_EQ(milestones, (std::vector<std::string>{"1_初始化游戏", "2_检查更新", "3_开始更新",
                                                    "4_完成更新", "5_完成初始化"}));

    // Lua hears the frames only in the game loop.
    const std::string before = Get("frames");
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(std::stoi(Get("frames")), std::stoi(before) + 3);
}

TEST_F(StartupChainTest, AReloadFromLuaEndsInTheGameLoopWithAFreshLuaState) {
    Launch();
    RunUntil("StateGameLoop");
    Engine::WeakRef<Kiv::LuaEngine> oldLua(Lua());
    Engine::WeakRef<Kiv::ResourceManager> oldResources(Kiv::ioo::resourceManager());
    Engine::WeakRef<Kiv::NetworkManager> oldNet(Kiv::ioo::networkManager());
    auto managerGo = Kiv::ioo::manager();
    auto cameraGo = Kiv::ioo::mainCameraGo();
    auto controler = Kiv::ioo::gameControler();
    auto herd = Kiv::HerdAnimationMgr::Instance();
    const auto bundles = LoadedBundles();
    ASSERT_FALSE(bundles.empty());
    Lua()->DoString("marker = 42", "test");
    ASSERT_EQ(Get("marker"), "42");

    auto camera = cameraGo->GetComponent<Engine::Camera>();
    ASSERT_NE(camera, nullptr);
    camera->backgroundColor = Engine::Color(0.2f, 0.4f, 0.6f, 1);

    Lua()->Call("RequestReload", std::string("login"));
    Tick();
    EXPECT_EQ(Current(), "StateGameReload");
    EXPECT_EQ(camera->backgroundColor, Engine::Color(0, 0, 0, 1));  // black while reloading
    visited.clear();
    RunUntil("StateInitDebugDraw");
    EXPECT_EQ(camera->backgroundColor, Engine::Color(0.2f, 0.4f, 0.6f, 1));
    RunUntil("StateGameLoop");

    // New managers and a new Lua state that ran its entry again; the kept objects stay.
    EXPECT_EQ(oldLua.get(), nullptr);
    EXPECT_EQ(oldResources.get(), nullptr);
    EXPECT_EQ(oldNet.get(), nullptr);
    ASSERT_NE(Lua(), nullptr);
    EXPECT_EQ(Get("marker"), "nil");
    EXPECT_EQ(Lua()->Invoke<std::string>("Calls"), "Main,OnInitOK");
    EXPECT_NE(Kiv::ioo::resourceManager(), nullptr);
    EXPECT_EQ(Kiv::ioo::manager(), managerGo);
    EXPECT_EQ(Kiv::ioo::mainCameraGo(), cameraGo);
    EXPECT_EQ(Kiv::ioo::gameControler(), controler);
    EXPECT_EQ(Kiv::HerdAnimationMgr::Instance(), herd);
    // The error-report agent was made again, and its sink is the only one.
    auto agent = Kept<Kiv::LoggerAgent>("LoggerAgent");
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(Kiv::LoggerAgent::instance(), agent.get());
    int reportSinks = 0;
    for (const auto& sink : Kiv::Debugger::debuggers())
        reportSinks += dynamic_cast<Kiv::LoggerAgent::ErrReportDebugger*>(sink.get()) != nullptr;
    EXPECT_EQ(reportSinks, 1);
    // No bundle of the first pass is left open: the second pass holds exactly the same files.
    EXPECT_EQ(LoadedBundles(), bundles);
    // Lua's frame events run again.
    const std::string before = Get("frames");
    Tick();
    EXPECT_EQ(std::stoi(Get("frames")), std::stoi(before) + 1);
}

// A reload whose scene is not named, or cannot be loaded, is reported once and waits for the
// retry: it never walks on with the old scene gone.
TEST_F(StartupChainTest, AReloadWithoutALoadableSceneIsReported) {
    for (const char* scene : {"", "no_such_scene"}) {
        SCOPED_TRACE(scene);
        Launch();
        RunUntil("StateGameLoop");
        machine()->blackboard().RemoveData("sceneName");
        if (*scene) machine()->blackboard().AddData("sceneName", std::string(scene));
        KivTest::StartupLogCapture log;
        machine()->SetTrigger("ReloadGame");
        for (int i = 0; i < 10; ++i) Tick();
        EXPECT_EQ(Current(), "StateGameReload");
        EXPECT_EQ(log.Count("StateGameReload failed"), 1);
        ASSERT_NE(PlatformDialog::Open(), nullptr);
        EXPECT_EQ(PlatformDialog::Open()->positiveLabel, "重试");
        // With a scene that loads, retry goes on with the reload.
        machine()->blackboard().RemoveData("sceneName");
        machine()->blackboard().AddData("sceneName", std::string("login"));
        ASSERT_TRUE(PlatformDialog::PressPositive());
        RunUntil("StateGameLoop");
        Shutdown();
    }
}

TEST_F(StartupChainTest, AMissingMainScriptIsReportedNotHung) {
    Install(Package(std::nullopt));
    Publish(Package(std::nullopt), "1.0.1");
    KivTest::StartupLogCapture log;
    Launch();
    RunUntil("StateInitLuaEngine");
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(Current(), "StateInitLuaEngine");
    EXPECT_EQ(log.Count("StateInitLuaEngine failed"), 1);
    EXPECT_GE(log.Count("Main.lua") + log.Count("main.lua"), 1);  // the report names the script
    const PlatformDialog::Shown* d = PlatformDialog::Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->positiveLabel, "重试");
    EXPECT_EQ(d->negativeLabel.value_or(""), "退出游戏");
    // Retry tries again and is reported again; quit ends the application.
    ASSERT_TRUE(PlatformDialog::PressPositive());
    EXPECT_EQ(log.Count("StateInitLuaEngine failed"), 2);
    ASSERT_TRUE(PlatformDialog::PressNegative());
    EXPECT_TRUE(Engine::Application::isQuitRequested());
}

// The lists read again after the update do not parse: the start-up says so and offers retry,
// instead of going on without a catalogue.
TEST_F(StartupChainTest, AFailedReadOfTheUpdatedListsIsReported) {
    KivTest::StartupLogCapture log;
    Launch();
    RunUntil("StateInitGame");  // the update is done and wrote its lists
    ASSERT_TRUE(
        Engine::WriteFileAtomic(dir / "persistent/resources/asset_list.json", "not a list"));
    RunUntil("StateReInitResourceManager");
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(Current(), "StateReInitResourceManager");
    EXPECT_EQ(log.Count("StateReInitResourceManager failed"), 1);
    ASSERT_NE(PlatformDialog::Open(), nullptr);
    EXPECT_EQ(PlatformDialog::Open()->positiveLabel, "重试");
}

// "needRepair" 1: the repair runs, the preference is cleared on its first frame, and the
// file-check tip shows until the repair is done; 0 passes without touching it.
TEST_F(StartupChainTest, RepairRunsOnlyWhenAskedAndShowsItsTipUntilDone) {
    for (int needRepair : {0, 1}) {
        SCOPED_TRACE(needRepair);
        Engine::PlayerPrefs::SetInt("needRepair", needRepair);
        Launch();
        RunUntil("StateRepairAssets");
        auto holder =
            machine()->blackboard().GetData<std::shared_ptr<Engine::GameObject>>("Nego_ProcessBar");
        auto repair = holder->GetComponent<Kiv::AssetRepairMessage>();
        auto tip =
            machine()->blackboard().GetData<std::shared_ptr<Kiv::NetWorkDelay>>("NetWorkDelay");
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("needRepair", -1), 0);
        int tipFrames = 0;
        while (Current() == "StateRepairAssets" && frames < 500) {
            Tick();
            // The repair screen shares the tip for its list step; otherwise the state's shows.
            if (Current() == "StateRepairAssets" && tip->tips()->gameObject()->activeSelf()) {
                const std::string text = tip->tips()->text();
                EXPECT_TRUE(text == "正在检测文件，不消耗流量。" ||
                            text == "正在加载本地游戏资源，不消耗流量...")
                    << text;
                if (text == "正在检测文件，不消耗流量。") ++tipFrames;
            }
        }
        EXPECT_EQ(Current(), "StateUpdateAssets");
        EXPECT_EQ(repair->isDone, needRepair == 1);
        EXPECT_EQ(tipFrames > 0, needRepair == 1);
        // The repair's tip goes when the state is left; the update screen may show its own.
        if (tip->tips()->gameObject()->activeSelf()) {
            const std::string text = tip->tips()->text();
            EXPECT_TRUE(text == "正在检查版本信息..." || text == "正在加载资源列表...") << text;
        }
        RunUntil("StateGameLoop");
    }
}

TEST_F(StartupChainTest, RepairOfferCancelsBackToTheGameOrAsksForARepairAndQuits) {
    Launch();
    RunUntil("StateGameLoop");
    machine()->SetTrigger("TryRepairAssets");
    Tick();
    EXPECT_EQ(Current(), "StateTryRepairAssets");
    EXPECT_EQ(Lua()->Invoke<std::string>("Calls"), "Main,OnInitOK,StopLoginTimer");
    const PlatformDialog::Shown* d = PlatformDialog::Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, "自动修复");
    EXPECT_EQ(d->positiveLabel, "取消");
    EXPECT_EQ(d->negativeLabel.value_or(""), "修复");
    const std::string frozen = Get("frames");
    Tick();
    EXPECT_EQ(Get("frames"), frozen);  // no Lua frame events outside the game loop
    ASSERT_TRUE(PlatformDialog::PressPositive());
    Tick();
    EXPECT_EQ(Current(), "StateGameLoop");
    Tick();
    EXPECT_GT(std::stoi(Get("frames")), std::stoi(frozen));

    machine()->SetTrigger("TryRepairAssets");
    Tick();
    ASSERT_TRUE(PlatformDialog::PressNegative());
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("needRepair", 0), 1);
    EXPECT_TRUE(Kiv::RepairInfo::Instance().isRepairing);
    EXPECT_TRUE(Engine::Application::isQuitRequested());
}

// Without bundles the steps that read the built-in bundles only move on, touching nothing.
TEST_F(StartupChainTest, WithoutBundlesTheBundleStepsOnlyMoveOn) {
    const bool saved = Kiv::Const::UseAssetBundle;
    Kiv::Const::UseAssetBundle = false;
    runtime = std::make_unique<Engine::Runtime>();
    auto check = [](Creator::FSM::IEnterState&& state) {
        Kiv::MachineGame m;
        m.blackboard().AddData("marker", std::string("kept"));
        state.Enter(&m);
        EXPECT_TRUE(m.GetTrigger("NextState"));
        EXPECT_EQ(m.blackboard().Keys(), std::vector<std::string>{"marker"});
    };
    check(Kiv::StateLoadAssetBundles());
    check(Kiv::StateInitI18n());
    check(Kiv::StateUnloadPureAssetBundles());
    EXPECT_TRUE(Engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_EQ(PlatformDialog::Open(), nullptr);
    Kiv::Const::UseAssetBundle = saved;
}

// The partner SDK that answers guest login with a given JSON text.
class GuestSdk : public KivSDK::KSDKBase {
public:
    std::string answer;
    int GetPlatformChannelId() override { return 7; }
    std::string GetTESKChannelId() override { return "7"; }
    void LogEvent(int) override {}
    void GuestLogin() override {
        if (auto* sdk = Kiv::KSDKManager::Instance()) sdk->OnKSDKCallbackFromPlatform(answer);
    }
};

TEST_F(StartupChainTest, GuestLoginAnswersOfTheOrrinPartner) {
    struct Case {
        const char* answer;
        const char* next;  // state after the answer; null: stays
        const char* error;
        int firstRunPref;
    };
    const Case cases[] = {
        {R"({"event":1,"code":0})", "StateInitLuaEngine", "", 0},
        {R"({"event":1,"code":-2})", "StateConnectFailed", "ConnectFailed", 1},
        {R"({"event":3,"code":-2})", "StateInitLuaEngine", "", 1},
        {R"({"event":1,"code":5})", nullptr, "", 1},
    };
    auto sdk = std::make_shared<GuestSdk>();
    Kiv::KSDKManager::BindImplementation(sdk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        sdk->answer = c.answer;
        Engine::PlayerPrefs::DeleteAll();
        KivTest::StartupLogCapture log;
        Launch();
        machine()->SetInteger("sdk", 2);  // the Orrin partner, first run after installation
        RunUntil("StateGuestLogin");
        for (int i = 0; i < 4; ++i) Tick();
        if (c.next) {
            auto at = std::find(visited.begin(), visited.end(), "StateGuestLogin");
            ASSERT_NE(at + 1, visited.end());
            EXPECT_EQ(*(at + 1), c.next);
        } else {
            EXPECT_EQ(Current(), "StateGuestLogin");
            EXPECT_EQ(log.Count("orrin GuestLogin error!"), 1);  // once, not on every tick
        }
        EXPECT_EQ(machine()->GetString("Error", "?"), c.error);
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("IsFirstRunAfterInstall", 1), c.firstRunPref);
        if (std::string(c.next ? c.next : "") == "StateConnectFailed") {
            EXPECT_EQ(machine()->GetInteger("curState", 0), machine()->StateKey("StateGuestLogin"));
            ASSERT_TRUE(PlatformDialog::PressPositive());  // retry goes back to the login
            sdk->answer = R"({"event":1,"code":0})";
            RunUntil("StateGameLoop");
        }
    }
}

}  // namespace

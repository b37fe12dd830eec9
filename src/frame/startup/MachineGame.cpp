/*
 * Builds the start-up sequence from data: a list of state classes and a table of guarded
 * transitions between their names. Enter fills the blackboard with platform flags, registers the
 * states, sets the entry point and turns each table row into a predicate. From then on states and
 * predicates talk through the blackboard: "NextState" reports that a state is done, "Error" how it
 * ended, and "curState" where a retry should return to. Exit releases the asset bundles found
 * there and clears it, so a new run needs Enter again.
 */
#include "frame/startup/MachineGame.h"

#include "engine/app/PlayerPrefs.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Component.h"
#include "frame/Const.h"
#include "frame/login/LoginLinks.h"
#include "platform/KSDKManager.h"
#include "frame/startup/NetworkIPGet.h"
#include "frame/startup/StateAddEscapeClickListener.h"
#include "frame/startup/StateCheckServerStateNew.h"
#include "frame/startup/StateConnectFailed.h"
#include "frame/startup/StateFileNotFound.h"
#include "frame/startup/StateGameLoop.h"
#include "frame/startup/StateGameReload.h"
#include "frame/startup/StateGetServerListInfo.h"
#include "frame/startup/StateGetUpdateInfo.h"
#include "frame/startup/StateGlobalSetting.h"
#include "frame/startup/StateGuestLogin.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "frame/startup/StateHerdAnimationMgr.h"
#include "frame/startup/StateInitAnalytics.h"
#include "frame/startup/StateInitAudioManager.h"
#include "frame/startup/StateInitCrashLog.h"
#include "frame/startup/StateInitDebugDraw.h"
#include "frame/startup/StateInitErrReport.h"
#include "frame/startup/StateInitFps.h"
#include "frame/startup/StateInitGame.h"
#include "frame/startup/StateInitGameFinished.h"
#include "frame/startup/StateInitGauge.h"
#include "frame/startup/StateInitI18n.h"
#include "frame/startup/StateInitInputManager.h"
#include "frame/startup/StateInitKSdk.h"
#include "frame/startup/StateInitLanguageManager.h"
#include "frame/startup/StateInitLoadSceneMgr.h"
#include "frame/startup/StateInitLoginScene.h"
#include "frame/startup/StateInitLuaEngine.h"
#include "frame/startup/StateInitMeshBatchManager.h"
#include "frame/startup/StateInitNetworkManager.h"
#include "frame/startup/StateInitOrrin.h"
#include "frame/startup/StateInitPaySdk.h"
#include "frame/startup/StateInitPrefabPool.h"
#include "frame/startup/StateInitProbe.h"
#include "frame/startup/StateInitPush.h"
#include "frame/startup/StateInitRemoteDebugServer.h"
#include "frame/startup/StateInitResourceMgr.h"
#include "frame/startup/StateInitScreenshots.h"
#include "frame/startup/StateLoadAssetBundles.h"
#include "frame/startup/StateLoadRemoteConfig.h"
#include "frame/startup/StateReInitResourceManager.h"
#include "frame/startup/StateRemoveEscapeClickListener.h"
#include "frame/startup/StateRepairAssets.h"
#include "frame/startup/StateRequestPermission.h"
#include "frame/startup/StateServerMaintain.h"
#include "frame/startup/StateSetDesignContentScale.h"
#include "frame/startup/StateShowMaintainAnnounce.h"
#include "frame/startup/StateShowRepairButton.h"
#include "frame/startup/StateTimeout.h"
#include "frame/startup/StateTryRepairAssets.h"
#include "frame/startup/StateUnknownError.h"
#include "frame/startup/StateUnloadPureAssetBundles.h"
#include "frame/startup/StateUpdateAssets.h"
#include "frame/GlobalSettings.h"
#include "platform/PlatformDialog.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/StartupResults.h"
#include "frame/startup/SdkType.h"
#include "platform/AnalyticsManager.h"
#include "net/NetWorkDelay.h"
#include "update/AssetUpdateMessage.h"
#include "world/HerdAnimationMgr.h"
#include "util/Debugger.h"
#include "util/Format.h"

namespace Kiv {

using Creator::FSM::Machine;
using Creator::FSM::Predicate;

namespace {

// Registration order of the states.
// clang-format off
#define KIV_STARTUP_STATES(X) \
    X(StateConnectFailed) \
    X(StateTimeout) \
    X(StateServerMaintain) \
    X(StateFileNotFound) \
    X(StateUnknownError) \
    X(NetworkIPGet) \
    X(StateLoadAssetBundles) \
    X(StateUnloadPureAssetBundles) \
    X(StateInitLoginScene) \
    X(StateInitFps) \
    X(StateSetDesignContentScale) \
    X(StateGlobalSetting) \
    X(StateRequestPermission) \
    X(StateInitPush) \
    X(StateInitAnalytics) \
    X(StateLoadRemoteConfig) \
    X(StateInitErrReport) \
    X(StateInitDebugDraw) \
    X(StateInitCrashLog) \
    X(StateInitI18n) \
    X(StateCheckServerStateNew) \
    X(StateShowMaintainAnnounce) \
    X(StateInitGauge) \
    X(StateGetUpdateInfo) \
    X(StateGetServerListInfo) \
    X(StateInitOrrin) \
    X(StateInitProbe) \
    X(StateInitScreenshots) \
    X(StateInitLanguageManager) \
    X(StateInitMeshBatchManager) \
    X(StateInitKSdk) \
    X(StateInitPaySdk) \
    X(StateInitPrefabPool) \
    X(StateInitResourceMgr) \
    X(StateRepairAssets) \
    X(StateUpdateAssets) \
    X(StateInitGame) \
    X(StateReInitResourceManager) \
    X(StateInitRemoteDebugServer) \
    X(StateInitNetworkManager) \
    X(StateInitLoadSceneMgr) \
    X(StateInitInputManager) \
    X(StateInitAudioManager) \
    X(StateGuestLogin) \
    X(StateInitLuaEngine) \
    X(StateShowRepairButton) \
    X(StateInitGameFinished) \
    X(StateGameLoop) \
    X(StateGameReload) \
    X(StateTryRepairAssets) \
    X(StateAddEscapeClickListener) \
    X(StateRemoveEscapeClickListener) \
    X(StateHerdAnimationMgr)
// clang-format on

enum class Guard {
    Next,            // "NextState" and the quit panel hidden
    Back,            // Next and "curState" is the key of `arg`
    Error,           // Next and "Error" is `arg`
    Ok,              // Next and "Error" empty
    OkMaintain,      // Ok and "ServerMaintain"
    NextPermission,  // Next, not the editor, Android and sdk Pallan
    NextCheck,       // Next and not "DontCheckAssets"
    NextUpdate,      // Next, "UseAssetBundle" and not "DontCheckAssets"
    NextGuest,       // Next, not the editor, sdk Orrin and the first run
    Trigger,         // the trigger `arg` alone
};

// One edge of the graph. Names stay text here and become keys in Enter, so they must match the
// class names in KIV_STARTUP_STATES letter for letter. `arg` is read for Back, Error and Trigger
// alone, and those rows must give one, because a string is built from it without a null check.
struct Row {
    const char* from;
    const char* to;  // null: the entry point as it is when the row is added
    Guard guard;
    const char* arg = nullptr;
};

// Evaluation order within one origin is the order of its rows here.
const Row kTransitions[] = {
    {"StateConnectFailed", "StateGuestLogin", Guard::Back, "StateGuestLogin"},
    {"StateTimeout", "StateCheckServerStateNew", Guard::Back, "StateCheckServerStateNew"},
    {"StateUnknownError", "StateCheckServerStateNew", Guard::Back, "StateCheckServerStateNew"},
    {"StateConnectFailed", "StateCheckServerStateNew", Guard::Back, "StateCheckServerStateNew"},
    {"StateTimeout", "StateGetUpdateInfo", Guard::Back, "StateGetUpdateInfo"},
    {"StateUnknownError", "StateGetUpdateInfo", Guard::Back, "StateGetUpdateInfo"},
    {"StateConnectFailed", "StateGetUpdateInfo", Guard::Back, "StateGetUpdateInfo"},
    {"StateTimeout", "StateGetServerListInfo", Guard::Back, "StateGetServerListInfo"},
    {"StateUnknownError", "StateGetServerListInfo", Guard::Back, "StateGetServerListInfo"},
    {"StateConnectFailed", "StateGetServerListInfo", Guard::Back, "StateGetServerListInfo"},
    {"StateInitDebugDraw", "StateLoadAssetBundles", Guard::Next},
    {"StateLoadAssetBundles", "StateLoadRemoteConfig", Guard::Next},
    {"StateLoadRemoteConfig", "StateInitI18n", Guard::Next},
    {"StateInitI18n", "StateInitPrefabPool", Guard::Next},
    {"StateInitPrefabPool", "StateInitResourceMgr", Guard::Next},
    {"StateInitResourceMgr", "StateAddEscapeClickListener", Guard::Next},
    {"StateAddEscapeClickListener", "StateInitLoginScene", Guard::Next},
    {"StateInitLoginScene", "StateInitFps", Guard::Next},
    {"StateInitFps", "StateSetDesignContentScale", Guard::Next},
    {"StateSetDesignContentScale", "StateGlobalSetting", Guard::Next},
    {"StateGlobalSetting", "StateInitErrReport", Guard::Next},
    {"StateInitErrReport", "StateInitOrrin", Guard::Next},
    {"StateInitOrrin", "StateInitKSdk", Guard::Next},
    {"StateInitKSdk", "StateInitCrashLog", Guard::Next},
    {"StateInitCrashLog", "StateCheckServerStateNew", Guard::Next},
    {"StateCheckServerStateNew", "StateTimeout", Guard::Error, "Timeout"},
    {"StateCheckServerStateNew", "StateFileNotFound", Guard::Error, "FileNotFound"},
    {"StateCheckServerStateNew", "StateConnectFailed", Guard::Error, "ConnectFailure"},
    {"StateCheckServerStateNew", "StateUnknownError", Guard::Error, "UnknownError"},
    {"StateCheckServerStateNew", "StateGetUpdateInfo", Guard::Ok},
    {"StateGetUpdateInfo", "StateTimeout", Guard::Error, "Timeout"},
    {"StateGetUpdateInfo", "StateFileNotFound", Guard::Error, "FileNotFound"},
    {"StateGetUpdateInfo", "StateConnectFailed", Guard::Error, "ConnectFailure"},
    {"StateGetUpdateInfo", "StateUnknownError", Guard::Error, "UnknownError"},
    {"StateGetUpdateInfo", "StateGetServerListInfo", Guard::Ok},
    {"StateGetServerListInfo", "StateTimeout", Guard::Error, "Timeout"},
    {"StateGetServerListInfo", "StateFileNotFound", Guard::Error, "FileNotFound"},
    {"StateGetServerListInfo", "StateConnectFailed", Guard::Error, "ConnectFailure"},
    {"StateGetServerListInfo", "StateUnknownError", Guard::Error, "UnknownError"},
    {"StateGetServerListInfo", "StateShowMaintainAnnounce", Guard::OkMaintain},
    {"StateShowMaintainAnnounce", "StateInitGauge", Guard::Next},
    {"StateGetServerListInfo", "StateInitGauge", Guard::Ok},
    {"StateInitGauge", "NetworkIPGet", Guard::Next},
    {"NetworkIPGet", "StateInitProbe", Guard::Next},
    {"StateInitProbe", "StateInitScreenshots", Guard::Next},
    {"StateInitScreenshots", "StateInitLanguageManager", Guard::Next},
    {"StateInitLanguageManager", "StateInitMeshBatchManager", Guard::Next},
    {"StateInitMeshBatchManager", "StateInitPaySdk", Guard::Next},
    {"StateInitPaySdk", "StateRequestPermission", Guard::NextPermission},
    {"StateRequestPermission", "StateInitAnalytics", Guard::Next},
    {"StateInitPaySdk", "StateInitAnalytics", Guard::Next},
    {"StateInitAnalytics", "StateRepairAssets", Guard::NextCheck},
    {"StateInitPaySdk", "StateRepairAssets", Guard::NextCheck},  // never taken: row above wins
    {"StateRepairAssets", "StateUpdateAssets", Guard::NextUpdate},
    {"StateInitAnalytics", "StateUnloadPureAssetBundles", Guard::Next},
    {"StateInitPaySdk", "StateUnloadPureAssetBundles", Guard::Next},  // never taken either
    {"StateRepairAssets", "StateUnloadPureAssetBundles", Guard::Next},
    {"StateUpdateAssets", "StateUnloadPureAssetBundles", Guard::Next},
    {"StateUnloadPureAssetBundles", "StateInitPush", Guard::Next},
    {"StateInitPush", "StateInitGame", Guard::Next},
    {"StateInitGame", "StateReInitResourceManager", Guard::Next},
    {"StateReInitResourceManager", "StateInitRemoteDebugServer", Guard::Next},
    {"StateInitRemoteDebugServer", "StateInitNetworkManager", Guard::Next},
    {"StateInitNetworkManager", "StateInitLoadSceneMgr", Guard::Next},
    {"StateInitLoadSceneMgr", "StateInitInputManager", Guard::Next},
    {"StateInitInputManager", "StateInitAudioManager", Guard::Next},
    {"StateInitAudioManager", "StateGuestLogin", Guard::NextGuest},
    {"StateInitAudioManager", "StateInitLuaEngine", Guard::Next},
    {"StateGuestLogin", "StateConnectFailed", Guard::Error, "ConnectFailed"},
    {"StateGuestLogin", "StateInitLuaEngine", Guard::Ok},
    {"StateInitLuaEngine", "StateShowRepairButton", Guard::Next},
    {"StateShowRepairButton", "StateHerdAnimationMgr", Guard::Next},
    {"StateHerdAnimationMgr", "StateRemoveEscapeClickListener", Guard::Next},
    {"StateRemoveEscapeClickListener", "StateInitGameFinished", Guard::Next},
    {"StateInitGameFinished", "StateGameLoop", Guard::Next},
    {"StateGameLoop", "StateTryRepairAssets", Guard::Trigger, "TryRepairAssets"},
    {"StateGameLoop", "StateGameReload", Guard::Trigger, "ReloadGame"},
    {"StateGameReload", nullptr, Guard::Next},
    {"StateTryRepairAssets", "StateGameLoop", Guard::Next},
};
// Adding or removing a row means changing kTransitionCount in the header too. The check covers the
// number of rows only; a misspelled state name still compiles.
static_assert(std::size(kTransitions) == MachineGame::kTransitionCount);

// The common condition of every guard except Trigger. While the quit panel is shown it is false,
// so a finished state waits and the sequence goes on only after the panel is hidden.
bool IsNext(Machine& m) {
    return m.GetTrigger("NextState") && !m.GetBool("ShowEscapePannel", false);
}
// An unset "Error" reads as empty and counts as success. An error text that no row of the state
// names satisfies neither this guard nor an Error guard, so the machine stays where it is.
bool IsOk(Machine& m) {
    return IsNext(m) && m.GetString("Error", "").empty();
}
// Whenever this holds, IsOk holds as well, so its row must stand before the Ok row of
// StateGetServerListInfo. With maintenance on, the path is StateShowMaintainAnnounce and then
// StateInitGauge; with the rows swapped, the announcement would never be reached.
bool IsOkMaintain(Machine& m) {
    return IsOk(m) && m.GetBool("ServerMaintain", false);
}
// Picks the detour through StateRequestPermission. Enter sets "sdk" to Zem, so unless that value
// changes later, StateInitPaySdk fails this test and takes its plain Next row to
// StateInitAnalytics.
bool IsNextPermission(Machine& m) {
    return IsNext(m) && !m.GetBool("isEditor", false) && m.GetBool("isAndroid", false) &&
           m.GetInteger("sdk", 0) == int(SdkType::Pallan);
}
// Decides whether StateInitAnalytics goes to the repair step. With "DontCheckAssets" set it fails,
// and the later Next row leads to StateUnloadPureAssetBundles, skipping both repair and update.
bool IsNextCheck(Machine& m) {
    return IsNext(m) && !m.GetBool("DontCheckAssets", false);
}
// Without bundles there is nothing to update: "UseAssetBundle" false sends StateRepairAssets to
// StateUnloadPureAssetBundles through its later Next row.
bool IsNextUpdate(Machine& m) {
    return IsNext(m) && m.GetBool("UseAssetBundle", false) && !m.GetBool("DontCheckAssets", false);
}
// All conditions must hold for the guest login; otherwise StateInitAudioManager goes directly to
// StateInitLuaEngine. The first-run flag is the blackboard copy made in Enter, not a fresh read of
// the preferences.
bool IsNextGuest(Machine& m) {
    return IsNext(m) && !m.GetBool("isEditor", false) &&
           m.GetInteger("sdk", 0) == int(SdkType::Orrin) &&
           m.GetBool("IsFirstRunAfterInstall", false);
}

// What the start-up leaves for the rest of the client and the links of the login screens;
// entries already given (tests) are kept.
void LinkServices() {
    if (!StartupResults::storeUpdateInfo)
        StartupResults::storeUpdateInfo = [](const std::string& t) {
            GlobalSettings::UpdateInfo = t;
        };
    if (!StartupResults::storeServerList)
        StartupResults::storeServerList = [](const std::string& t) {
            GlobalSettings::ServerList = t;
        };
    // This hook can only raise the flag; it takes no value and never lowers it.
    if (!StartupResults::setServerMaintain)
        StartupResults::setServerMaintain = [] { GlobalSettings::ServerMaintain = true; };
    LoginLinks::Link();  // the repair button's trigger and the updater's version tip
    // Types the start-up's templates and messages name.
    KSDKManager::RegisterType();
    // The lambda asks UpdateInfoConfig at the time of the call, so it can be installed now, long
    // before StateGetUpdateInfo has run.
    if (!KSDKManager::isVerifyAppVersion)
        KSDKManager::isVerifyAppVersion = [] { return UpdateInfoConfig::IsVerifyAppVersion(); };
    NetWorkDelay::RegisterType();
    AssetUpdateMessage::RegisterType();
    HerdAnimationMgr::RegisterTypes();
}

}  // namespace

// A linear search over the names stored by Enter. Before the first Enter the list is empty and
// every name gives 0.
int MachineGame::StateKey(std::string_view name) const {
    for (const auto& [n, key] : _keys)
        if (n == name) return key;
    // Enter does not test for this value: a table name without a registered state would be handed
    // to AddTransition as key 0.
    return 0;
}

std::vector<std::string> MachineGame::StateNames() const {
    std::vector<std::string> names;
    for (const auto& [n, key] : _keys) names.push_back(n);
    return names;
}

// The order of the steps matters. The base machine is entered and the services are linked first,
// then come the flags the guards read, then the states, the entry point and last the transitions,
// which need the keys of all of these.
void MachineGame::Enter(Machine* controler) {
    Machine::Enter(controler);
    LinkServices();
    // Comes after LinkServices, so the SDK manager's type and its version hook are already in
    // place.
    KSDKManager::LogEventBeforeGameInitialize();
    // These platform values are fixed here, not detected. They are written on every Enter because
    // Exit clears the blackboard.
    SetInteger("sdk", int(SdkType::Zem));
    SetBool("isEditor", false);
    SetBool("isAndroid", true);
    SetBool("isIOS", false);
    // A missing preference reads as 0, so the video counts as not played.
    SetBool("HasPlayCgVideo", Engine::PlayerPrefs::GetInt("HasPlayCgVideo", 0) != 0);
    // The default is 1, so a fresh install without the preference counts as the first run; any
    // stored value other than 1 ends that.
    SetBool("IsFirstRunAfterInstall",
            Engine::PlayerPrefs::GetInt("IsFirstRunAfterInstall", 1) == 1);
    SetBool("UseAssetBundle", Const::UseAssetBundle);

    // Enter can run again after Exit. Without this, StateKey would find the old entry first and
    // return a key from the earlier run.
    _keys.clear();
// #S turns the class name into the text used for lookup, so renaming a state class also means
// changing its name in the table.
#define KIV_REGISTER_STATE(S) _keys.emplace_back(#S, AddState<S>());
    KIV_STARTUP_STATES(KIV_REGISTER_STATE)
#undef KIV_REGISTER_STATE

    SetEntryPoint(StateKey("StateInitDebugDraw"));

    // Rows are added from top to bottom, which gives the table its meaning: where two guards of
    // one state hold together, the earlier row decides.
    for (const Row& row : kTransitions) {
        const int from = StateKey(row.from);
        // A null target takes the entry point set just above, so StateGameReload restarts at
        // StateInitDebugDraw. Setting the entry point after this loop would leave that row with a
        // stale target.
        const int to = row.to ? StateKey(row.to) : GetEntryPoint();
        Predicate guard;
        switch (row.guard) {
            case Guard::Next:
                guard = Predicate(&IsNext);
                break;
            case Guard::Ok:
                guard = Predicate(&IsOk);
                break;
            case Guard::OkMaintain:
                guard = Predicate(&IsOkMaintain);
                break;
            case Guard::NextPermission:
                guard = Predicate(&IsNextPermission);
                break;
            case Guard::NextCheck:
                guard = Predicate(&IsNextCheck);
                break;
            case Guard::NextUpdate:
                guard = Predicate(&IsNextUpdate);
                break;
            case Guard::NextGuest:
                guard = Predicate(&IsNextGuest);
                break;
            case Guard::Back: {
                // The key is looked up once and captured by value, since the predicate outlives
                // this pass of the loop. Example: if "curState" holds the key of
                // StateGetUpdateInfo, StateTimeout returns there, because its rows for the other
                // origins compare with different keys.
                const int back = StateKey(row.arg);
                guard = Predicate([back](Machine& m) {
                    return IsNext(m) && m.GetInteger("curState", 0) == back;
                });
                break;
            }
            case Guard::Error: {
                // The comparison is exact. With "Error" set to "Timeout", StateGetUpdateInfo goes
                // to StateTimeout; the same text in StateGuestLogin matches nothing, as its one
                // error row expects "ConnectFailed".
                const std::string error = row.arg;
                guard = Predicate(
                    [error](Machine& m) { return IsNext(m) && m.GetString("Error", "") == error; });
                break;
            }
            case Guard::Trigger: {
                const std::string trigger = row.arg;
                // Does not go through IsNext, so neither "NextState" nor the quit panel matters.
                // This lets a repair or reload request pull the running game out of StateGameLoop.
                guard = Predicate([trigger](Machine& m) { return m.GetTrigger(trigger); });
                break;
            }
        }
        AddTransition(from, to, std::move(guard));
    }
}

void MachineGame::Exit(Machine* controler) {
    // Unloading must come before the blackboard is cleared, because the bundles are found through
    // its entries. Without bundles in use the loop is skipped and only the clearing remains.
    if (Const::UseAssetBundle) {
        for (const auto& [name, value] : blackboard()) {
            // The pointer form of any_cast gives null on a type mismatch instead of throwing, so
            // flags and strings are passed over. It matches the exact stored type: a bundle is
            // found only if it was stored as a pointer to Engine::Object, and the dynamic cast
            // then picks the bundles out of those.
            auto* object = std::any_cast<std::shared_ptr<Engine::Object>>(&value);
            if (!object) continue;
            if (auto bundle = std::dynamic_pointer_cast<Engine::AssetBundle>(*object))
                bundle->Unload(true);
        }
    }
    blackboard().Clear();
    // The base class leaves last, when the blackboard is already empty.
    Machine::Exit(controler);
}

void MachineGame::SetProcess(const std::string& process) {
    // Tolerant like the game manager's tips: without a login view there is nothing to show.
    if (!blackboard().HasData("LoginView")) {
        Debugger::LogWarning("SetProcess {0}: no LoginView on the blackboard", process);
        return;
    }
    // The entry is known to exist here, but the pointer may be null or the view may have lost its
    // game object, for example after a scene change. In both cases the code is dropped without a
    // warning.
    auto view = blackboard().GetData<std::shared_ptr<Engine::Component>>("LoginView");
    if (view && view->gameObject()) view->SendMessage("SetLoginProcess", Engine::Value(process));
}

}  // namespace Kiv

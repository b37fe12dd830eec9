/*
 * Generates one small class per start-up step from a macro; the classes share a single OnEnter and
 * differ only in name and progress code. Each generated constructor hands its code to the base,
 * which passes it to the machine on entry and raises the trigger that leads on. The steps wait for
 * nothing and keep no state besides the code pointer.
 */
#pragma once
// The initialising steps of the start-up that are built elsewhere: until then each one keeps its
// name and progress code, shows the code and goes on at the next tick.
#include "frame/startup/StartupState.h"

namespace Kiv {

// The protected constructor restricts this to use as a base class. OnUpdate keeps its empty
// default, so the whole step happens on entry.
class StartupPlaceholderState : public StartupState {
protected:
    // Stores the pointer and not a copy, so the text must outlive the state; the string literals
    // passed below last for the whole program.
    explicit StartupPlaceholderState(const char* code) : _code(code) {}
    void OnEnter(Creator::FSM::Machine& m) override;

private:
    const char* _code;  // null: the step shows no code
};

// StateInitFps with "002" becomes a default-constructible class whose entry calls
// SetProcess("002"), while nullptr as the code skips that call. The expansion already ends with a
// semicolon, so the uses below have none.
#define KIV_STARTUP_PLACEHOLDER(Name, Code)       \
    class Name : public StartupPlaceholderState { \
    public:                                       \
        Name() : StartupPlaceholderState(Code) {} \
    };

// Placeholders (each raises "NextState" in Enter and does nothing else):
KIV_STARTUP_PLACEHOLDER(StateLoadAssetBundles, nullptr)
KIV_STARTUP_PLACEHOLDER(StateUnloadPureAssetBundles, "022")
KIV_STARTUP_PLACEHOLDER(StateInitLoginScene, "001")
KIV_STARTUP_PLACEHOLDER(StateInitFps, "002")
KIV_STARTUP_PLACEHOLDER(StateSetDesignContentScale, nullptr)
KIV_STARTUP_PLACEHOLDER(StateGlobalSetting, "003")
KIV_STARTUP_PLACEHOLDER(StateRequestPermission, "018")
KIV_STARTUP_PLACEHOLDER(StateInitPush, "023")
KIV_STARTUP_PLACEHOLDER(StateInitAnalytics, "019")
KIV_STARTUP_PLACEHOLDER(StateInitErrReport, "004")
KIV_STARTUP_PLACEHOLDER(StateInitDebugDraw, nullptr)
KIV_STARTUP_PLACEHOLDER(StateInitCrashLog, "007")
KIV_STARTUP_PLACEHOLDER(StateInitI18n, nullptr)
KIV_STARTUP_PLACEHOLDER(StateInitGauge, "012")
KIV_STARTUP_PLACEHOLDER(StateInitOrrin, "005")
KIV_STARTUP_PLACEHOLDER(StateInitProbe, "013")
KIV_STARTUP_PLACEHOLDER(StateInitScreenshots, "014")
KIV_STARTUP_PLACEHOLDER(StateInitLanguageManager, "015")
KIV_STARTUP_PLACEHOLDER(StateInitMeshBatchManager, "016")
KIV_STARTUP_PLACEHOLDER(StateInitKSdk, "006")
KIV_STARTUP_PLACEHOLDER(StateInitPaySdk, "017")
KIV_STARTUP_PLACEHOLDER(StateInitPrefabPool, nullptr)
KIV_STARTUP_PLACEHOLDER(StateInitResourceMgr, nullptr)
KIV_STARTUP_PLACEHOLDER(StateRepairAssets, "020")
KIV_STARTUP_PLACEHOLDER(StateUpdateAssets, "021")
KIV_STARTUP_PLACEHOLDER(StateInitGame, "024")
KIV_STARTUP_PLACEHOLDER(StateReInitResourceManager, "025")
KIV_STARTUP_PLACEHOLDER(StateInitRemoteDebugServer, "026")
KIV_STARTUP_PLACEHOLDER(StateInitNetworkManager, "027")
KIV_STARTUP_PLACEHOLDER(StateInitLoadSceneMgr, "028")
KIV_STARTUP_PLACEHOLDER(StateInitInputManager, "029")
KIV_STARTUP_PLACEHOLDER(StateInitAudioManager, "030")
KIV_STARTUP_PLACEHOLDER(StateGuestLogin, "031")
KIV_STARTUP_PLACEHOLDER(StateInitLuaEngine, "032")
KIV_STARTUP_PLACEHOLDER(StateShowRepairButton, "033")
KIV_STARTUP_PLACEHOLDER(StateInitGameFinished, "035")
KIV_STARTUP_PLACEHOLDER(StateGameLoop, "036")
KIV_STARTUP_PLACEHOLDER(StateGameReload, "038")
KIV_STARTUP_PLACEHOLDER(StateTryRepairAssets, "037")
KIV_STARTUP_PLACEHOLDER(StateAddEscapeClickListener, nullptr)
KIV_STARTUP_PLACEHOLDER(StateRemoveEscapeClickListener, "034")
KIV_STARTUP_PLACEHOLDER(StateHerdAnimationMgr, "039")

#undef KIV_STARTUP_PLACEHOLDER

}  // namespace Kiv

// The start-up machine walked frame by frame by GameManager against a resource server on
// 127.0.0.1: the road, the progress codes, the quit panel, the reload, and each error state and
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "frame/Const.h"
#include "frame/StartupFixture.h"
#include "frame/fsm/Machine.h"
#include "platform/PlatformDialog.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/MachineGame.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "kivserve/ResourceServer.h"
#include "util/Settings.h"

namespace {

using Kiv::MachineGame;
using Kiv::PlatformDialog;

// The order a fresh launch must visit, compared whole with the recorded visits, so adding,
// dropping or moving a state in the machine means editing this list too. It is not the order in
// which the states are registered, and the error and maintenance states are absent because an
// ordinary launch does not enter them.
const std::vector<std::string> kRoad = {"StateInitDebugDraw",
                                        "StateLoadAssetBundles",
                                        "StateLoadRemoteConfig",
                                        "StateInitI18n",
                                        "StateInitPrefabPool",
                                        "StateInitResourceMgr",
                                        "StateAddEscapeClickListener",
                                        "StateInitLoginScene",
                                        "StateInitFps",
                                        "StateSetDesignContentScale",
                                        "StateGlobalSetting",
                                        "StateInitErrReport",
                                        "StateInitOrrin",
                                        "StateInitKSdk",
                                        "StateInitCrashLog",
                                        "StateCheckServerStateNew",
                                        "StateGetUpdateInfo",
                                        "StateGetServerListInfo",
                                        "StateInitGauge",
                                        "NetworkIPGet",
                                        "StateInitProbe",
                                        "StateInitScreenshots",
                                        "StateInitLanguageManager",
                                        "StateInitMeshBatchManager",
                                        "StateInitPaySdk",
                                        "StateInitAnalytics",
                                        "StateRepairAssets",
                                        "StateUpdateAssets",
                                        "StateUnloadPureAssetBundles",
                                        "StateInitPush",
                                        "StateInitGame",
                                        "StateReInitResourceManager",
                                        "StateInitRemoteDebugServer",
                                        "StateInitNetworkManager",
                                        "StateInitLoadSceneMgr",
                                        "StateInitInputManager",
                                        "StateInitAudioManager",
                                        "StateInitLuaEngine",
                                        "StateShowRepairButton",
                                        "StateHerdAnimationMgr",
                                        "StateRemoveEscapeClickListener",
                                        "StateInitGameFinished",
                                        "StateGameLoop"};

class StartupMachineTest : public KivTest::StartupFixture {};

// Checks the machine's tables before any walk. Registration order differs from road order: the
// state the road starts with sits at index 17, behind states such as StateConnectFailed.
TEST_F(StartupMachineTest, RegistersEveryStateAndTransitionInOrder) {
    Launch();
    auto* machine = this->machine();
    std::vector<std::string> names = machine->StateNames();
    ASSERT_EQ(names.size(), size_t(MachineGame::kStateCount));
    EXPECT_EQ(names.front(), "StateConnectFailed");
    EXPECT_EQ(names[17], "StateInitDebugDraw");
    EXPECT_EQ(names.back(), "StateHerdAnimationMgr");
    // Adds up the outgoing transitions of each registered state, so a dropped or doubled row shows
    // up in the total even where no walk would use it.
    size_t rows = 0;
    for (const std::string& n : names) rows += machine->TransitionsOf(machine->StateKey(n)).size();
    EXPECT_EQ(rows, size_t(MachineGame::kTransitionCount));
    // The error states lead back to each request in the order the rows were added.
    auto back = machine->TransitionsOf(machine->StateKey("StateConnectFailed"));
    // Stops the test here if the size is wrong, since back[3] below would otherwise read outside
    // the vector.
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0]->TargetState(), machine->StateKey("StateGuestLogin"));
    EXPECT_EQ(back[3]->TargetState(), machine->StateKey("StateGetServerListInfo"));
    EXPECT_TRUE(machine->GetBool("isAndroid", false));
    EXPECT_EQ(machine->GetInteger("sdk", 0), 4);
    // Compared with the build constant rather than a literal, so the test holds whichever way the
    // switch is set.
    EXPECT_EQ(machine->GetBool("UseAssetBundle", false), Kiv::Const::UseAssetBundle);
}

TEST_F(StartupMachineTest, WalksTheWholeRoadOneMovePerFrame) {
    Launch();
    RunUntil("StateGameLoop");
    EXPECT_EQ(visited, kRoad);
    // The 43 states of the road need 42 moves. The bound is a minimum because a state waiting for
    // an answer from the server can take more than one frame.
    EXPECT_GE(frames, int(kRoad.size()) - 1);
    // The codes are compared in the order shown, which is not numeric: "039" comes between "033"
    // and "034". "011" is missing because it belongs to the maintenance detour that
    // ServersClosedChecksTheWhiteList takes.
    const std::vector<std::string> codes = {
        "001", "002", "003", "004", "005", "006", "007", "008", "009", "010", "012", "013",
        "014", "015", "016", "017", "019", "020", "021", "022", "023", "024", "025", "026",
        "027", "028", "029", "030", "032", "033", "039", "034", "035", "036"};
    EXPECT_EQ(view->codes, codes);
    EXPECT_NE(updateInfo.value_or("").find("serverList_key"), std::string::npos);
    EXPECT_EQ(serverList.value_or(""), R"({"servers":[1,2]})");
    EXPECT_EQ(Kiv::UpdateInfoConfig::GetPatchVersion(), "1.0.1");
    // The default "?" tells a missing parameter from one that was stored as empty, so this passes
    // only if "Error" exists and holds no text.
    EXPECT_EQ(machine()->GetString("Error", "?"), "");
    EXPECT_FALSE(serverMaintain);

    // The game loop rests until a trigger; the reload runs the whole road again, and
    // parameters set during the game hold ("DontCheckAssets" skips repair and update).
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(Current(), "StateGameLoop");
    // One trigger buys one move: the next tick enters the repair state, and the tick after that
    // must not leave it while its dialog is open.
    machine()->SetTrigger("TryRepairAssets");
    Tick();
    EXPECT_EQ(Current(), "StateTryRepairAssets");
    Tick();
    EXPECT_EQ(Current(), "StateTryRepairAssets");  // the repair offer holds the machine
    ASSERT_TRUE(PlatformDialog::PressPositive());  // "取消"
    Tick();
    EXPECT_EQ(Current(), "StateGameLoop");
    // Must be set before the reload starts, because the guards around repair and update read it
    // during the second walk.
    machine()->SetBool("DontCheckAssets", true);
    machine()->SetTrigger("ReloadGame");
    // Cleared before the tick that acts on the trigger, so that StateGameReload becomes the first
    // recorded entry of the second walk.
    visited.clear();
    Tick();
    EXPECT_EQ(Current(), "StateGameReload");
    RunUntil("StateGameLoop");
    std::vector<std::string> second = {"StateGameReload"};
    // Builds the expected second walk from the first: the reload state, then the road without its
    // two asset states, which gives 1 + 41 = 42 entries.
    for (const std::string& s : kRoad)
        if (s != "StateRepairAssets" && s != "StateUpdateAssets") second.push_back(s);
    EXPECT_EQ(visited, second);
}

// While the quit panel flag is up, a raised "NextState" is neither acted on nor lost. Lowering the
// flag lets the very next tick make the move that was waiting.
TEST_F(StartupMachineTest, QuitPanelHoldsTheMachineAndTriggersOutsideTheLoopAreDropped) {
    Launch();
    auto* machine = this->machine();
    for (int i = 0; i < 3; ++i) Tick();
    // The state is read instead of named, so the test does not depend on where three ticks happen
    // to lead.
    const std::string held = Current();
    machine->SetBool("ShowEscapePannel", true);
    machine->SetTrigger("ReloadGame");  // not in the game loop: no effect
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(Current(), held);
    EXPECT_TRUE(machine->GetTrigger("NextState"));  // still raised, no change of state cleared it
    machine->SetBool("ShowEscapePannel", false);
    Tick();
    EXPECT_NE(Current(), held);
    EXPECT_FALSE(machine->GetTrigger("ReloadGame"));  // cleared by the change of state
}

// With the bundle switch off the guard leads from repair straight to the unload, leaving out
// StateUpdateAssets, which stands between the two in kRoad.
TEST_F(StartupMachineTest, WithoutBundlesRepairIsFollowedByTheUnload) {
    Launch();
    // Set after Launch, when the machine exists, and before the walk reaches the guard that reads
    // it.
    machine()->SetBool("UseAssetBundle", false);  // the guard's view of the build switch
    RunUntil("StateGameLoop");
    auto repair = std::find(visited.begin(), visited.end(), "StateRepairAssets");
    // Has to stop the test when repair was not visited, because the next line dereferences the
    // entry after it.
    ASSERT_NE(repair, visited.end());
    EXPECT_EQ(*(repair + 1), "StateUnloadPureAssetBundles");
}

// Each request failure leads to its error state, whose button goes back to the request that
// failed (not to another one); once the server answers, the road goes on.
TEST_F(StartupMachineTest, EachErrorStateAndBack) {
    // One row per failure: which request state is to fail, how the server is broken for it, and
    // what the error state must then show and store.
    struct Case {
        const char* path;
        const char* request;
        const char* errorState;
        const char* error;
        const char* title;
        std::function<void(KivServe::ResourceServer&)> breakIt;
    };
    // The first request fails in two ways, refused and stalled, which must end in different error
    // states. The other two requests share one error state, so together they show that the way
    // back depends on the request that failed and not on the error state alone.
    const Case cases[] = {
        {"/res/serverstate", "StateCheckServerStateNew", "StateConnectFailed", "ConnectFailure",
         "连接错误", [](KivServe::ResourceServer& s) { s.SetRefuseConnections(true); }},
        {"/res/serverstate", "StateCheckServerStateNew", "StateTimeout", "Timeout", "提示",
         [](KivServe::ResourceServer& s) {
             // Four stalls are added, more than the two attempts that fit in a window, so that a
             // repeated attempt does not find a healthy server.
             for (int i = 0; i < 4; ++i)
                 s.AddFault("/res/serverstate", KivServe::Fault::StallAfter(0));
         }},
        {"/res/android/updateinfo.json", "StateGetUpdateInfo", "StateUnknownError", "UnknownError",
         "连接错误",
         [](KivServe::ResourceServer& s) {
             // The page arrives as a complete answer, so this failure comes from the content and
             // not from the transport.
             s.Put("/res/android/updateinfo.json", "<!DOCTYPE html><html>portal</html>");
         }},
        {"/res/serverList/info_server_k.json", "StateGetServerListInfo", "StateUnknownError",
         "UnknownError", "连接错误",
         [](KivServe::ResourceServer& s) {
             for (int i = 0; i < 4; ++i)
                 s.AddFault("/res/serverList/info_server_k.json",
                            KivServe::Fault::WithStatus(500, "oops"));
         }},
    };
    // The cases share one server and launch anew each time, so every case has to leave the server
    // mended for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorState + std::string(" from ") + c.request);
        stepSeconds = 6;    // two attempts per window
        // The server is broken before Launch, so the fault is already in place when the walk
        // reaches the request.
        c.breakIt(server);  // each fault hits only its own request's path or is the first one
        Launch();
        auto* machine = this->machine();
        // Waiting for the request first and the error state second ties the error to this request;
        // waiting for the error alone would also accept one raised elsewhere.
        RunUntil(c.request);
        RunUntil(c.errorState);
        ASSERT_EQ(Current(), c.errorState);
        EXPECT_EQ(machine->GetString("Error", ""), c.error);
        // "curState" keeps the key of the failed request while the machine stands in the error
        // state, which is how the origin stays known.
        EXPECT_EQ(machine->GetInteger("curState", 0), machine->StateKey(c.request));
        // Guards the dereferences of the open dialog that follow.
        ASSERT_NE(PlatformDialog::Open(), nullptr);
        EXPECT_EQ(PlatformDialog::Open()->title, c.title);
        EXPECT_EQ(PlatformDialog::Open()->positiveLabel, "重试");
        // Only the timeout case has its whole message compared, including the reason appended in
        // full-width brackets.
        if (std::string(c.errorState) == "StateTimeout") {
            EXPECT_EQ(PlatformDialog::Open()->message,
                      "获取文件失败，请检查您的网络后再次尝试。（timed out）");
        }
        for (int i = 0; i < 3; ++i) Tick();
        EXPECT_EQ(Current(), c.errorState);  // the dialog holds the machine
        // Mend the server, press retry: back to the same request, then on along the road.
        server.SetRefuseConnections(false);
        server.ReleaseStalls();
        server.ClearFaults();
        // Puts back the text that the third case overwrote with a web page; for the other cases it
        // stores the regular content again.
        server.Put("/res/android/updateinfo.json", UpdateInfoText());
        ASSERT_TRUE(PlatformDialog::PressPositive());
        Tick();
        EXPECT_EQ(Current(), c.request);
        // StateInitGauge follows the last of the three requests in kRoad, so getting here shows
        // that the failed request and those after it succeeded.
        RunUntil("StateInitGauge");
        EXPECT_EQ(machine->GetString("Error", "?"), "");
    }
}

// A server state of "0" adds StateShowMaintainAnnounce between the server list and StateInitGauge.
// A client found on the white list then continues as usual, without the maintenance flag being
// set.
TEST_F(StartupMachineTest, ServersClosedChecksTheWhiteList) {
    server.Put("/res/serverstate", "0");
    // Settings outlive the test, so the address of this server is taken out again on the last
    // line. It has to be in place before the walk reaches the white list check.
    Kiv::Settings::Set("ip_lookup_url", server.BaseUrl());
    server.Put("/cityjson", R"(var returnCitySN = {"cip": "10.0.0.2", "cname": "x"};)");
    Launch();
    auto* machine = this->machine();
    RunUntil("StateInitGauge");
    auto at = std::find(visited.begin(), visited.end(), "StateShowMaintainAnnounce");
    ASSERT_NE(at, visited.end());
    EXPECT_EQ(*(at - 1), "StateGetServerListInfo");
    EXPECT_TRUE(machine->GetBool("InWhiteList", false));
    EXPECT_FALSE(serverMaintain);
    EXPECT_NE(std::find(view->codes.begin(), view->codes.end(), "011"), view->codes.end());
    Kiv::Settings::Set("ip_lookup_url", "");  // back to the default
}

}  // namespace

/*
 * Stops Lua's login timer, keeps the screen awake and shows the repair dialog. Declining fires the
 * next-state trigger; accepting stores needRepair as 1 and quits, and StateRepairAssets acts on it
 * in the next run.
 */
#include "frame/startup/StateTryRepairAssets.h"

#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "frame/lua/LuaEngine.h"
#include "platform/PlatformDialog.h"
#include "update/AssetRepair.h"
#include "util/AssertionError.h"
#include "util/Util.h"

namespace Kiv {

void StateTryRepairAssets::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("037");
    auto lua = ioo::luaEngine();
    if (!lua) throw AssertionError("call lua function StopLoginTimer fail, fun no exist");
    lua->Call("StopLoginTimer");
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    PlatformDialog::SetButtonLabel(Text("取消"), Text("修复"));
    // The callback holds the machine weakly, so a dialog answered after the machine is gone does
    // nothing.
    Engine::WeakRef<Creator::FSM::Machine> machine(&m);
    PlatformDialog::Show(
        Text("自动修复"),
        Text("当补丁缺失或其他登录异常时，可尝试在此修复。自动修复会删除本地补丁并重新下载，请手动"
             "重启游戏。"),
        PlatformDialog::Type::OKCancel,
        [machine] {
            if (Creator::FSM::Machine* live = machine.get()) live->SetTrigger(kNextState);
        },
        [] {
            RepairInfo::Instance().isRepairing = true;
            // Stored before quitting, since the preference is what carries the request over to the
            // next run.
            Engine::PlayerPrefs::SetInt("needRepair", 1);
            Util::ApplicationQuit();
        });
}

}  // namespace Kiv

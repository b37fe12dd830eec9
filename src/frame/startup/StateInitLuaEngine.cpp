/*
 * Reuses the host in ioo or creates one, then initialises it and calls into Lua.
 */
#include "frame/startup/StateInitLuaEngine.h"

#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "frame/lua/LuaEngine.h"
#include "platform/KSDKManager.h"

namespace Kiv {

void StateInitLuaEngine::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("032");
    auto host = ioo::luaEngine();
    if (!host) {
        host = LuaEngine::CreateHost();
        // Published before Init, so code that Init runs already finds it in ioo.
        ioo::set_luaEngine(host);
    }
    host->Init();
    host->Call("OnInitOK");
    KSDKManager::LogEventFinishGameInitialize();
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

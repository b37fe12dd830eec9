/*
 * Resumes Lua on entry and pauses it on exit; without a Lua engine both calls are skipped.
 */
#include "frame/startup/StateGameLoop.h"

#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "frame/lua/LuaEngine.h"

namespace Kiv {

void StateGameLoop::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("036");
    if (auto lua = ioo::luaEngine()) lua->Resume();
}

void StateGameLoop::Exit(Creator::FSM::Machine*) {
    if (auto lua = ioo::luaEngine()) lua->Pause();
}

}  // namespace Kiv

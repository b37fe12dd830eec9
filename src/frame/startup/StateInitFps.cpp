/*
 * Adds the counter and links the host to it through a callback that reads the current value at
 * each call.
 */
#include "frame/startup/StateInitFps.h"

#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "util/FPS.h"
#include "util/Util.h"

namespace Kiv {

void StateInitFps::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("002");
    auto go = NewKeptObject("FPS");
    go->AddComponent<FPS>();
    Util::host().fpsValue = [] { return FPS::value(); };
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

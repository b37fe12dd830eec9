/*
 * Puts a Screenshots component on a kept object, publishes it through ioo and moves on within the
 * same call.
 */
#include "frame/startup/StateInitScreenshots.h"

#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "platform/Screenshots.h"

namespace Kiv {

void StateInitScreenshots::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("014");
    auto go = NewKeptObject("Screenshots");
    auto component = go->AddComponent<Screenshots>();
    ioo::set_screenshots(component);
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

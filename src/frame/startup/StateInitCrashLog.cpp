/*
 * Sets debug mode before Init and enables the exception handler after it, then requests the next
 * state.
 */
#include "frame/startup/StateInitCrashLog.h"

#include "frame/Const.h"
#include "frame/fsm/Machine.h"
#include "frame/platform/CrashReporter.h"

namespace Kiv {

void StateInitCrashLog::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("007");
    CrashReporter::SetDebugMode(true);
    CrashReporter::Init(Const::ANDROID_APPID);
    CrashReporter::EnableExceptionHandler();
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

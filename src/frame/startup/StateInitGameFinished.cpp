/*
 * Stops the stopwatch started by StateInitGame and reports the seconds to the log and the partner
 * SDK, then sends the closing milestones.
 */
#include "frame/startup/StateInitGameFinished.h"

#include "frame/Const.h"
#include "frame/fsm/Machine.h"
#include "platform/AnalyticsManager.h"
#include "platform/KSDKManager.h"
#include "frame/startup/StartupStopwatch.h"
#include "util/Debugger.h"
#include "util/Format.h"

namespace Kiv {

void StateInitGameFinished::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("035");
    auto watch = m.blackboard().GetData<std::shared_ptr<StartupStopwatch>>("Stopwatch");
    // StateInitGame has to run earlier in the same pass, or there is no time to report.
    if (!watch) throw std::runtime_error("no Stopwatch on the blackboard");
    watch->Stop();
    // The cast comes before the division, so fractions survive: 1500 ms gives 1.5.
    const float seconds = float(watch->ElapsedMilliseconds()) / 1000;
    const std::string interval = Format("{0}", seconds);
    Debugger::Log("LogPatchEvent eventName: {0}, timeInterval: {1}", "initGameEvent", interval);
    KSDKManager::LogPatchEvent("initGameEvent", {{"initGameEvent", interval}});
    KSDKManager::LogEvent(2);
    AnalyticsManager::Instance().LogEvent(Const::kJLogEventType, "5_完成初始化");
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

/*
 * Starts analytics before logging the milestone, then requests the next state.
 */
#include "frame/startup/StateInitAnalytics.h"

#include "frame/Const.h"
#include "frame/fsm/Machine.h"
#include "platform/AnalyticsManager.h"
#include "util/Util.h"

namespace Kiv {

void StateInitAnalytics::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("019");
    const std::string sdk = Util::SdkName();
    // The SDK name "debug" becomes "b3_internal"; another name is passed on unchanged.
    AnalyticsManager::Instance().Init(sdk == "debug" ? "b3_internal" : sdk);
    AnalyticsManager::Instance().LogEvent(Const::kJLogEventType, "1_初始化游戏");
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

#include "frame/startup/StateInitErrReport.h"

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "frame/startup/RemoteConfig.h"
#include "util/LAsetting.h"
#include "util/LoggerAgent.h"

namespace Kiv {

void StateInitErrReport::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("004");
    LAsetting::SetErrReportConfig(RemoteConfig::GetErrReportUrl(),
                                  RemoteConfig::GetErrReportAuth());
    NewKeptObject("LoggerAgent")->AddComponent<LoggerAgent>();
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

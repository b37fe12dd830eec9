/*
 * Sets the report endpoint and the user callbacks before the LoggerAgent component is added, so
 * the agent finds them ready.
 */
#include "frame/startup/StateInitErrReport.h"

#include "engine/core/GameObject.h"
#include "frame/GlobalSettings.h"
#include "frame/fsm/Machine.h"
#include "frame/startup/RemoteConfig.h"
#include "util/LAsetting.h"
#include "util/LoggerAgent.h"
#include "util/Util.h"

namespace Kiv {

void StateInitErrReport::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("004");
    LAsetting::SetErrReportConfig(RemoteConfig::GetErrReportUrl(),
                                  RemoteConfig::GetErrReportAuth());
    // Read at each call, so a login after this state is seen; an unset value gives an empty
    // string.
    Util::host().userName = [] { return GlobalSettings::UserName.value_or(""); };
    Util::host().uid = [] { return GlobalSettings::Uid.value_or(""); };
    NewKeptObject("LoggerAgent")->AddComponent<LoggerAgent>();
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

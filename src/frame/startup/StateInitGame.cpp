/*
 * Announces the initialisation and starts the stopwatch that StateInitGameFinished later reads.
 */
#include "frame/startup/StateInitGame.h"

#include "frame/GameManager.h"
#include "frame/fsm/Machine.h"
#include "platform/KSDKManager.h"
#include "frame/startup/StartupStopwatch.h"

namespace Kiv {

void StateInitGame::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("024");
    KSDKManager::LogEvent(1);
    // The tip is optional: with no GameManager on the blackboard the start-up still goes on.
    if (auto gm = m.blackboard().GetData<std::shared_ptr<GameManager>>("GameManager"))
        gm->ShowDelayTip(Text("正在初始化游戏..."));
    m.blackboard().AddData("Stopwatch", StartupStopwatch::StartNew());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

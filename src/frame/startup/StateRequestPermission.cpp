/*
 * Sends the permission request on entry and polls isDone until the SDK's callback has set it. The
 * flag is reset before the request, so an answer that arrives during the call is not lost.
 */
#include "frame/startup/StateRequestPermission.h"

#include <stdexcept>

#include "frame/fsm/Machine.h"
#include "platform/KSDKManager.h"

namespace Kiv {

void StateRequestPermission::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("018");
    isDone = false;
    KSDKManager* sdk = KSDKManager::Instance();
    if (!sdk) throw std::runtime_error("no KSDKManager");
    // One answer is enough: the callback takes itself out of the SDK.
    sdk->_KOtherCallback = [this](const std::string&) {
        isDone = true;
        if (KSDKManager* s = KSDKManager::Instance()) s->_KOtherCallback = nullptr;
    };
    sdk->RequestPermission("0");
}

void StateRequestPermission::OnUpdate(Creator::FSM::Machine& m) {
    if (isDone) m.SetTrigger(kNextState);
}

}  // namespace Kiv

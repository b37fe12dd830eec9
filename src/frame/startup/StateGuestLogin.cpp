/*
 * Asks the partner SDK for a guest login and turns its JSON answer into blackboard values and a
 * transition. The SDK callback only stores the text and raises isDone; OnUpdate does the parsing
 * and the transition at a later tick.
 */
#include "frame/startup/StateGuestLogin.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/app/PlayerPrefs.h"
#include "frame/fsm/Machine.h"
#include "platform/KSDKManager.h"
#include "util/Debugger.h"

namespace Kiv {

void StateGuestLogin::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("031");
    isDone = false;
    _handled = false;
    Debugger::Log("orrin GuestLogin");
    KSDKManager* sdk = KSDKManager::Instance();
    if (!sdk) throw std::runtime_error("no KSDKManager");
    // Set before GuestLogin is called, so an answer given during that call is caught too.
    sdk->_KSdkCallback = [this](const std::string& answer) {
        json = answer;
        isDone = true;
        _handled = false;
        if (KSDKManager* s = KSDKManager::Instance()) s->_KSdkCallback = nullptr;
    };
    sdk->GuestLogin();
}

void StateGuestLogin::OnUpdate(Creator::FSM::Machine& m) {
    // An answer that fits no case is reported once; the state keeps waiting.
    if (!isDone || _handled) return;
    _handled = true;
    // With exceptions off, malformed text gives a discarded value, which the check below catches.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    // A missing or non-integer field reads as 0, so {"event":1} has code 0 and takes the success
    // case.
    auto Int = [&doc](const char* key) {
        return doc.is_object() && doc.contains(key) && doc[key].is_number_integer()
                   ? doc[key].get<int>()
                   : 0;
    };
    if (doc.is_discarded() || !doc.is_object()) {
        Debugger::LogError("orrin GuestLogin error!");
        return;
    }
    const int event = Int("event"), code = Int("code");
    // Another event goes on without an error and leaves the first-run flag as it was.
    if (event != 1) {
        m.SetString("Error", "");
        m.SetTrigger(kNextState);
    } else if (code == -2) {
        Debugger::Log("orrin GuestLogin Failed");
        m.SetInteger("curState", GetHashCode());
        m.SetString("Error", "ConnectFailed");
        m.SetTrigger(kNextState);
    } else if (code == 0) {
        Debugger::Log("orrin GuestLogin Success");
        // Cleared both in the saved preferences and in the machine's own value.
        Engine::PlayerPrefs::SetInt("IsFirstRunAfterInstall", 0);
        m.SetBool("IsFirstRunAfterInstall", false);
        m.SetString("Error", "");
        m.SetTrigger(kNextState);
    } else {
        Debugger::LogError("orrin GuestLogin error!");
    }
}

}  // namespace Kiv

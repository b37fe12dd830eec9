/*
 * Creates nothing: it publishes in ioo the component already on the blackboard's "GameManagerGo".
 */
#include "frame/startup/StateInitLanguageManager.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "frame/startup/LanguageManager.h"

namespace Kiv {

void StateInitLanguageManager::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("015");
    auto go = m.blackboard().GetData<std::shared_ptr<Engine::GameObject>>("GameManagerGo");
    auto manager = go ? go->GetComponent<LanguageManager>() : nullptr;
    // A missing object and a missing component both stop here, before a null could be published.
    if (!manager) throw std::runtime_error("GameManagerGo has no LanguageManager");
    ioo::set_languageManager(manager);
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

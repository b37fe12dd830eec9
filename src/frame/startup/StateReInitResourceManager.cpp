/*
 * Starts the manager's reload as a coroutine on entry and polls it on each update; without asset
 * bundles the state passes on at once.
 */
#include "frame/startup/StateReInitResourceManager.h"

#include <stdexcept>

#include "frame/Const.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "resources/ResourceManager.h"

namespace Kiv {

void StateReInitResourceManager::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("025");
    _running = false;
    if (!Const::UseAssetBundle) {
        m.SetTrigger(kNextState);
        return;
    }
    auto manager = ioo::resourceManager();
    if (!manager) throw std::runtime_error("no ResourceManager");
    // Hosted by the manager: the run ends with it.
    _init = manager->StartCoroutine(manager->Initialize());
    _running = true;
}

void StateReInitResourceManager::OnUpdate(Creator::FSM::Machine& m) {
    if (!_running || !_init.isDone()) return;
    // Cleared before the result is looked at, so the end of the run is handled once.
    _running = false;
    auto manager = ioo::resourceManager();
    // isDone only says that the coroutine has ended; isFinish tells whether the lists were read.
    if (!manager || !manager->isFinish())
        throw std::runtime_error("the asset lists could not be read");
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

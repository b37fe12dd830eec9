/*
 * Walks the blackboard's keys and unloads each entry that proves to be an asset bundle; other
 * entries stay.
 */
#include "frame/startup/StateUnloadPureAssetBundles.h"

#include "engine/assets/AssetBundle.h"
#include "frame/fsm/Machine.h"

namespace Kiv {

void StateUnloadPureAssetBundles::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("022");
    auto& board = m.blackboard();
    for (const std::string& key : board.Keys()) {
        std::any value;
        if (!board.TryGetValue(key, value)) continue;
        auto* object = std::any_cast<std::shared_ptr<Engine::Object>>(&value);
        auto bundle = object ? std::dynamic_pointer_cast<Engine::AssetBundle>(*object) : nullptr;
        if (!bundle) continue;
        // The local pointer keeps the bundle alive after its entry is removed, so it can still be
        // unloaded.
        board.RemoveData(key);
        bundle->Unload(false);
    }
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

/*
 * Opens the two built-in bundles when asset bundles are in use and goes straight on otherwise. If
 * either bundle cannot be opened this throws, so the trigger at the end is not reached.
 */
#include "frame/startup/StateLoadAssetBundles.h"

#include <stdexcept>

#include "engine/assets/AssetBundle.h"
#include "frame/Const.h"
#include "frame/fsm/Machine.h"
#include "util/Util.h"

namespace Kiv {

namespace {
std::shared_ptr<Engine::AssetBundle> Load(const std::string& name) {
    auto bundle = Util::LoadSingleAssetBundle(name);
    // Turns a null result into an exception, so no null bundle reaches the blackboard.
    if (!bundle) throw std::runtime_error("cannot load the bundle " + name);
    return bundle;
}
}  // namespace

void StateLoadAssetBundles::OnEnter(Creator::FSM::Machine& m) {
    if (Const::UseAssetBundle) {
        // A retry after a failure must not open a bundle twice.
        for (const char* key : {"pure_font_assetbundle", "pure_res_assetbundle"}) {
            if (!m.blackboard().HasData(key)) continue;
            auto old = m.blackboard().GetData<std::shared_ptr<Engine::AssetBundle>>(key);
            // An entry can outlive its bundle, so only one still loaded is unloaded.
            if (old && old->isLoaded()) old->Unload(true);
        }
        m.blackboard().AddData("pure_font_assetbundle", Load("assets/font_assetbundle"));
        m.blackboard().AddData("pure_res_assetbundle", Load("assets/ui/res_assetbundle"));
    }
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

/*
 * Loads the language table from the bundle on the blackboard, which an earlier step has to put
 * there when bundles are in use.
 */
#include "frame/startup/StateInitI18n.h"

#include <stdexcept>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "frame/Const.h"
#include "frame/fsm/Machine.h"
#include "frame/startup/I18nTool.h"

namespace Kiv {

void StateInitI18n::OnEnter(Creator::FSM::Machine& m) {
    if (Const::UseAssetBundle) {
        auto bundle =
            m.blackboard().GetData<std::shared_ptr<Engine::AssetBundle>>("pure_res_assetbundle");
        // A missing bundle and a missing asset both end as null, so one check covers them.
        auto text = bundle ? bundle->LoadAsset<Engine::TextAsset>(I18nTool::kTablePath) : nullptr;
        if (!text) throw std::runtime_error(std::string("no text asset ") + I18nTool::kTablePath);
        I18nTool::InitI18Data(text->text());
    }
    m.SetTrigger(kNextState);
}

}  // namespace Kiv

#include "frame/login/LoginLinks.h"

#include "frame/GameManager.h"
#include "frame/ioo.h"
#include "frame/login/LoginView.h"
#include "frame/login/ProcessBarView.h"
#include "update/AssetUpdater.h"
#include "update/RepairFunction.h"
#include "util/Debugger.h"

namespace Kiv {

void LoginLinks::Link() {
    if (!RepairFunction::raiseTrigger())
        RepairFunction::raiseTrigger() = [](const std::string& trigger) {
            if (auto machine = ioo::gameControler())
                machine->SetTrigger(trigger);
            else
                Debugger::LogWarning("{0}: no start-up machine", trigger);
        };
    if (!AssetUpdater::services().setVersionTip)
        AssetUpdater::services().setVersionTip = [](const std::string& version) {
            auto machine = ioo::gameControler();
            if (!machine || !machine->blackboard().HasData("LoginView")) {
                Debugger::LogWarning("SetVersionTip {0}: no LoginView on the blackboard", version);
                return;
            }
            auto view =
                machine->blackboard().GetData<std::shared_ptr<Engine::Component>>("LoginView");
            if (auto* login = dynamic_cast<LoginView*>(view.get()); login && login->gameObject())
                login->SetVersionTip(version);
        };
}

AssetRepairMessage::View LoginLinks::RepairView() {
    AssetRepairMessage::View v;
    v.showTip = [](const std::string& text) {
        if (auto* bar = ProcessBarView::Instance()) bar->IsShow(false);
        if (auto gm = ioo::gameManager()) gm->ShowDelayTip(text);
    };
    v.hideTip = [] {
        if (auto gm = ioo::gameManager()) gm->HideDelayTip();
    };
    v.showBar = [shown = false](bool show, int32_t done, int32_t total, const std::string& ratio,
                                float fraction) mutable {
        auto* bar = ProcessBarView::Instance();
        if (!bar) return;
        if (show && !shown) {
            bar->IsShow(true);
            bar->IsShowTipsValue(true);
        }
        shown = show;
        bar->SetProcess(fraction);
        if (show) {
            bar->SetNeetTo(std::to_string(done));
            bar->SetTotal(std::to_string(total));
        }
        if (!ratio.empty()) bar->SetRatio(ratio);
        if (!show && fraction >= 1) bar->IsShow(false);  // the repair has ended
    };
    return v;
}

}  // namespace Kiv

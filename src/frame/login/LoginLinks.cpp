/*
 * Builds the callbacks through which the repair and update code reaches the start-up machine, the
 * login view, the progress bar and the game manager. The callbacks look their target up at the
 * moment they are called, so they can be created before the screen exists and they follow a target
 * that is replaced later. Most calls without a target are simply dropped; the ones that must
 * answer or report back return null, log, or run the completion callback.
 */
#include "frame/login/LoginLinks.h"

#include "engine/assets/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "frame/GameManager.h"
#include "frame/ioo.h"
#include "frame/login/LoginView.h"
#include "frame/login/ProcessBarView.h"
#include "frame/login/StoryMaskControllor.h"
#include "frame/startup/I18nTool.h"
#include "update/AssetUpdater.h"
#include "update/RepairFunction.h"
#include "util/Debugger.h"

namespace Kiv {

void LoginLinks::Link() {
    // A handler that is already set is kept, so calling Link again does not replace one installed
    // by someone else.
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
            // The machine can exist before the login view has been put on its blackboard, so the
            // key is tested before it is read.
            if (!machine || !machine->blackboard().HasData("LoginView")) {
                Debugger::LogWarning("SetVersionTip {0}: no LoginView on the blackboard", version);
                return;
            }
            auto view =
                machine->blackboard().GetData<std::shared_ptr<Engine::Component>>("LoginView");
            // The blackboard holds a plain component pointer; the cast skips another type and the
            // gameObject test skips a view that no longer has an object.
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
    // The shown flag lives in the closure and remembers the last call, which is why the lambda is
    // mutable. Each RepairView call starts with a fresh false.
    v.showBar = [shown = false](bool show, int32_t done, int32_t total, const std::string& ratio,
                                float fraction) mutable {
        auto* bar = ProcessBarView::Instance();
        // Returning before shown changes means that a bar which appears later still gets its
        // opening calls.
        if (!bar) return;
        // Only the step from hidden to shown opens the bar; further progress calls just update the
        // numbers.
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
        // A call with show false and fraction 0.4 updates the progress but leaves the bar up; with
        // fraction 1 it also hides it.
        if (!show && fraction >= 1) bar->IsShow(false);  // the repair has ended
    };
    return v;
}

AssetUpdateMessage::View LoginLinks::UpdateView() {
    AssetUpdateMessage::View v;
    v.setProcessTip = [](const std::string& code) {
        if (auto gm = ioo::gameManager()) gm->SetProcessTip(code);
    };
    v.showDelayTip = [](const std::string& text) {
        if (auto gm = ioo::gameManager()) gm->ShowDelayTip(text);
    };
    v.hideDelayTip = [] {
        if (auto gm = ioo::gameManager()) gm->HideDelayTip();
    };
    // Wraps a setter so that the bar is looked up on each call and a missing bar is ignored. The
    // generic parameter lets one wrapper serve bool, float and text; text is copied into value
    // before the setter sees it by reference.
    auto onBar = [](auto set) {
        return [set](auto value) {
            if (auto* bar = ProcessBarView::Instance()) set(*bar, value);
        };
    };
    v.barShow = onBar([](ProcessBarView& b, bool s) { b.IsShow(s); });
    v.barShowTipsValue = onBar([](ProcessBarView& b, bool s) { b.IsShowTipsValue(s); });
    v.barProcess = onBar([](ProcessBarView& b, float x) { b.SetProcess(x); });
    using Text = const std::string&;
    v.barNeedTo = onBar([](ProcessBarView& b, Text t) { b.SetNeetTo(t); });
    v.barTotal = onBar([](ProcessBarView& b, Text t) { b.SetTotal(t); });
    v.barRatio = onBar([](ProcessBarView& b, Text t) { b.SetRatio(t); });
    v.barTips = onBar([](ProcessBarView& b, Text t) { b.SetTips(t); });
    v.translate = [](const std::string& t) { return I18nTool::TEXTWithoutLuaOrSource(t); };
    v.translateStory = [](const std::string& t) { return I18nTool::TEXT(t); };
    v.uiBundle = []() -> std::shared_ptr<Engine::AssetBundle> {
        auto machine = ioo::gameControler();
        // Null tells the caller that there is no bundle, either because no machine is set or
        // because nothing is stored under this key.
        if (!machine || !machine->blackboard().HasData("pure_res_assetbundle")) return nullptr;
        return machine->blackboard().GetData<std::shared_ptr<Engine::AssetBundle>>(
            "pure_res_assetbundle");
    };
    v.playMask = [](Engine::GameObject* mask, bool isPos, float seconds,
                    std::function<void()> done) {
        auto controllor = mask ? mask->GetComponent<StoryMaskControllor>() : nullptr;
        if (!controllor) {
            Debugger::LogError("UiMaskLayer has no StoryMaskControllor");
            // Completion is still reported when the mask cannot play, so a caller waiting for it
            // goes on.
            if (done) done();
            return;
        }
        Util::VoidDelegateXArgs callback;
        // Adapts the argument-less done to the delegate's signature. Without done the callback
        // stays empty instead of wrapping an empty function, which would throw when called.
        if (done) callback = [done](const std::vector<Engine::Value>&) { done(); };
        controllor->Play(isPos, seconds, std::move(callback));
    };
    return v;
}

}  // namespace Kiv

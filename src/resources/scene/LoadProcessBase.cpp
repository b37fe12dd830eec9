/*
 * Supplies the loading panels' default behaviour, which has no animation, and registers the panel
 * types together with the clip-event helper.
 */
#include "resources/scene/LoadProcessBase.h"

#include "engine/core/TypeRegistry.h"
#include "resources/scene/LoadingCloudAnimatorHelper.h"
#include "resources/scene/SceneBarProcess.h"
#include "resources/scene/SceneCloudProcess.h"

namespace Kiv {

// The callback runs before Begin returns, so a caller must prepare the state it touches
// beforehand, as LoadSceneMgr::BeginPanel does.
void LoadProcessBase::Begin(Action AnimEndCb) {
    if (AnimEndCb) AnimEndCb();
}

void LoadProcessBase::Finish(Action AnimEndCb) {
    if (AnimEndCb) AnimEndCb();
}

void LoadProcessBase::SetProcessBar(float fillAmount) {
    // Without a callback the value is dropped.
    if (_onProcessChangeCallBack) _onProcessChangeCallBack({Engine::Value(fillAmount)});
}

void LoadProcessBase::RegisterTypes() {
    // The static's initialiser runs once, however many panels are constructed, and registers the
    // base ahead of the panels that name it.
    static const bool done = [] {
        auto& r = Engine::TypeRegistry::Get();
        r.Register<LoadProcessBase, Engine::Behaviour>("Kiv.LoadProcessBase");
        r.Register<SceneBarProcess, LoadProcessBase>("Kiv.SceneBarProcess");
        r.Register<SceneCloudProcess, LoadProcessBase>("Kiv.SceneCloudProcess");
        r.Register<LoadingCloudAnimatorHelper, Engine::Behaviour>("Kiv.LoadingCloudAnimatorHelper")
            .Message(LoadingCloudAnimatorHelper::kEnterFinish,
                     &LoadingCloudAnimatorHelper::OnEnterFinish)
            .Message(LoadingCloudAnimatorHelper::kQuitFinish,
                     &LoadingCloudAnimatorHelper::OnQuitFinish);
        return true;
    }();
    (void)done;
}

}  // namespace Kiv

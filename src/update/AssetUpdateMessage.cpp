#include "update/AssetUpdateMessage.h"

#include <mutex>

#include "engine/app/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "update/AssetRepair.h"
#include "update/AssetUpdater.h"
#include "update/UpdateInfo.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

using State = UpdateInfo::UpdateState;

void AssetUpdateMessage::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<AssetUpdateMessage, Engine::Behaviour>("Kiv.AssetUpdateMessage")
            .Field("isDone", &AssetUpdateMessage::isDone)
            .Message("BeginUpdate", &AssetUpdateMessage::BeginUpdate);
        // Its neighbour on the progress-bar holder.
        Engine::TypeRegistry::Get()
            .Register<AssetRepairMessage, Engine::Behaviour>("Kiv.AssetRepairMessage")
            .Field("isDone", &AssetRepairMessage::isDone);
    });
}

void AssetUpdateMessage::BeginUpdate() {
    Debugger::Log("=====================BeginUpdate");
    isDone = false;
    UpdateInfo::Release();
    if (logEvent) logEvent("preload", "3_开始更新");
    isUpdating = true;
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    // The updater hosts its own run, so the run never outlives the object it works on.
    AssetUpdater::Instance()->BeginInvoke(Util::GetRemoteRootUrl());
}

void AssetUpdateMessage::Update() {
    if (!isUpdating) return;
    UpdateInfo& info = UpdateInfo::Instance();
    if (info.error != UpdateError::None) {
        OnError();
        return;
    }
    switch (info.state) {
        case State::NeedAppUpdate:
            isUpdating = false;
            Debugger::LogError("AssetUpdateMessage: the application must be updated first");
            break;
        case State::ShowEnterGame:
            if (AssetUpdater::HasInstance()) AssetUpdater::Instance()->SetEnded();
            break;
        case State::Ended:
            if (logEvent) logEvent("preload", "4_完成更新");
            isDone = true;
            isUpdating = false;
            break;
        default:
            break;
    }
}

void AssetUpdateMessage::OnError() {
    isUpdating = false;
    UpdateInfo& info = UpdateInfo::Instance();
    const UpdateError error = info.error;
    Debugger::LogError("AssetUpdateMessage: {0} {1}", UpdateErrorName(error), info.errorName);
    if (!errorView) return;
    Engine::WeakRef<AssetUpdateMessage> self(this);
    errorView(error, info.errorName, [self, error] {
        AssetUpdateMessage* screen = self.get();
        if (!screen || !AssetUpdater::HasInstance()) return;
        AssetUpdater* updater = AssetUpdater::Instance();
        UpdateInfo::Instance().isPause = false;
        // A bad digest starts over; the other errors continue at the failed step.
        if (error == UpdateError::Md5Error)
            updater->StartCoroutine(updater->RestartUpdateAssets());
        else
            updater->StartCoroutine(updater->Reinvoke());
        screen->isUpdating = true;
    });
}

}  // namespace Kiv

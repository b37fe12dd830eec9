/*
 * Hides the listed children when the component is enabled, then reveals them as the summed frame
 * time reaches their delays, and goes idle once the finished count reaches the list size.
 */
#include "resources/PrefabChildrenDelay.h"

#include "engine/core/Time.h"

namespace Kiv {

void PrefabChildrenDelay::OnEnable() {
    _finishCount = 0;
    _runTime = 0;
    if (list.empty()) {
        _isFinish = true;
        return;
    }
    _isFinish = false;
    for (auto& info : list) {
        auto obj = info.obj.lock();
        if (!obj) {
            // An entry without its object ends the set-up; later entries stay as they are.
            _isFinish = true;
            break;
        }
        obj->SetActive(false);
        info.SetFinish(false);
    }
}

void PrefabChildrenDelay::Update() {
    if (_isFinish) return;
    _runTime += Engine::Time::deltaTime();
    for (auto& info : list) {
        if (info.GetFinish() || info.delayTime > _runTime) continue;
        // A child destroyed meanwhile is still counted as finished, otherwise the count would stay
        // short.
        if (auto obj = info.obj.lock()) obj->SetActive(true);
        info.SetFinish(true);
        ++_finishCount;
    }
    if (_finishCount >= int(list.size())) _isFinish = true;
}

}  // namespace Kiv

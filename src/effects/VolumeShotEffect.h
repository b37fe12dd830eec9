#pragma once
// What the box and the fan shots share: a projectile from the visual, the ids of the characters
// its trigger volume touches reported as the hit, and the same end step and teardown.
#include "effects/CharacterIdsInVolume.h"
#include "effects/Effect.h"
#include "effects/ProjectileBase.h"

namespace Kiv::B3::Base {

class VolumeShotEffect : public Effect {
public:
    void Reset() override;
    void Destroy() override;
    // Callback 1 with the ids o holds (none when o is not a list); no end animation.
    void OnHitAction(const Engine::Value& o) override;
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }
    std::shared_ptr<Engine::GameObject> GetEndAnimateObject() override;
    ProjectileBase* GetProjectile() override { return _projectcontroller.get(); }

    std::vector<int32_t> ids() const { return _ids.Ids(); }

protected:
    VolumeShotEffect() = default;

    // After the hit: once the end-hit wait is over, the end report, then the finish.
    void EndStep();

    CharacterIdsInVolume _ids;
    bool _isHitDone = false;
    Engine::WeakRef<ProjectileBase> _projectcontroller;
};

}  // namespace Kiv::B3::Base

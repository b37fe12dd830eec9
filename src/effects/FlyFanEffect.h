#pragma once
// A fan-shaped trigger volume turned towards the target (or the default position) that reports
// once the ids of the characters inside it, then ends after its end-hit time.
#include "effects/CharacterIdsInVolume.h"
#include "effects/Effect.h"
#include "effects/FlyFanEffectInfoBase.h"
#include "effects/ProjectileBase.h"
#include "engine/physics/BoxCollider.h"

namespace Kiv::B3::Base {

class FlyFanEffect : public Effect {
public:
    void Init(int32_t id) override;
    void Reset() override;
    void Update() override;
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
    void InitActive();
    // The target, unless it is the attacker itself.
    Character* AimedTarget() const;

    Engine::WeakRef<FlyFanEffectInfoBase> _flyFanEffectInfo;
    bool _isHitDone = false;
    float _effectBeat = 0;
    Engine::WeakRef<Engine::BoxCollider> _boxCollider;
    CharacterIdsInVolume _ids;
    Engine::WeakRef<ProjectileBase> _projectcontroller;
};

}  // namespace Kiv::B3::Base

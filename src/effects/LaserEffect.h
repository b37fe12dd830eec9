#pragma once
// A beam from the attacker to the target's spine joint, re-aimed every frame, that turns the
// attacker towards the target and hits every attack interval until one side is gone.
#include "effects/Effect.h"
#include "effects/ProjectileBase.h"

namespace Kiv::B3::Base {

class LaserEffect : public Effect {
public:
    static constexpr float kEpsilon = 0.001f;

    // Seconds between hits.
    void SetAttackDelay(float seconds) { _attackDelay = seconds; }
    void Init(int32_t id) override;
    void Reset() override;
    void Update() override;
    void Destroy() override;
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }
    ProjectileBase* GetProjectile() override { return _projectController.get(); }

    float attackDelay() const { return _attackDelay; }
    bool attackFollowTarget() const { return _attackFollowTarget; }

protected:
    // Aims the beam; false when the effect finished instead.
    bool InitActive();
    void Aim(Character& target);

    Engine::WeakRef<ProjectileBase> _projectController;
    bool _start = false;
    float _attackDelay = 1;
    float _elapseTime = 0;
    bool _attackFollowTarget = true;
};

}  // namespace Kiv::B3::Base

#pragma once
// A shot from the attacker to the target's spine joint (or to the default position): the visual
// carries the projectile, the hit goes to Lua when it arrives, then the end-hit wait, the end and
// the finish.
#include "effects/Effect.h"
#include "effects/FlyEffectInfoBase.h"
#include "effects/ProjectileBase.h"

namespace Kiv::B3::Base {

class FlyEffect : public Effect {
public:
    void Init(int32_t id) override;
    void Reset() override;
    void Update() override;
    // Lets the projectile end first (a beam shrinks), then destroys the effect.
    void LeaveScene() override;
    void Destroy() override;
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }
    std::shared_ptr<Engine::GameObject> GetEndAnimateObject() override;
    ProjectileBase* GetProjectile() override { return _projectcontroller.get(); }

protected:
    // Aims the projectile; false when the effect finished instead.
    virtual bool InitActive();
    // The visual and its projectile; false (and finished) when the template lacks either.
    bool TakeVisual();
    // The end of Init shared with the position fly: aims now, or hides until the delay passed.
    void Launch();
    // The world position of the target's spine joint, or the target's own when it has none
    // (logged; the position fly logs the shorter message).
    static Engine::Vector3 SpinePosition(Character& target, int32_t targetId, bool namePrefab);
    // The step shared with the position fly, from the start-hit wait on.
    void FlightStep();

    Engine::WeakRef<ProjectileBase> _projectcontroller;
    bool _isHitDone = false;
    Engine::WeakRef<FlyEffectInfoBase> _flyEffectInfo;
    bool _start = false;
};

}  // namespace Kiv::B3::Base

#pragma once
// A level flying box: its projectile flies at the start height to the default position (or the
// target's), and every frame until it lands Lua hears the ids of the characters its trigger
// volume touches.
#include "effects/CharacterIdsInVolume.h"
#include "effects/Effect.h"
#include "effects/FlyBoxEffectInfoBase.h"
#include "effects/FlyBoxEffectType.h"
#include "effects/ProjectileBase.h"

namespace Kiv::B3::Base {

class FlyBoxEffect : public Effect {
public:
    // A FlyBoxEffectType value; set before Init.
    void SetEffectType(int32_t type) { _effectType = type; }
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
    // Places and launches the box; false when the effect finished instead.
    bool InitActive();

    Engine::WeakRef<FlyBoxEffectInfoBase> _flyBoxEffectInfo;
    bool _start = false;
    CharacterIdsInVolume _ids;
    bool _isHitDone = false;
    Engine::WeakRef<ProjectileBase> _projectcontroller;
    int32_t _effectType = FlyBoxEffectType::None;
    Engine::Vector3 _targetPos;
};

}  // namespace Kiv::B3::Base

#pragma once
// Keeps a placed effect at its starting offset from a moving character (position only).
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

class EffectInfoBase;

class EffectFollowTarget : public Engine::Behaviour {
public:
    static void RegisterTypes();

    static float updateDt;

    void SetFollowTarget(Character* obj);
    void SetEffectInfo(const EffectInfoBase* info) {}
    void SetEffectGameObject(Engine::GameObject* effect);
    Character* target() const { return _target.get(); }

protected:
    void Update() override;

private:
    Engine::WeakRef<Character> _target;
    // The id the target had when it was taken: a shell handed back to the pool, or serving
    // another object, is not followed any more.
    int32_t _targetId = 0;
    Engine::WeakRef<Engine::GameObject> _effect;
    Engine::Vector3 _targetStartPos;
    Engine::Vector3 _effectStartPos;
    float _updatedTime = 0;
};

}  // namespace Kiv::B3::Base

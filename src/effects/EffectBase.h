#pragma once
// Put on every clip-event effect: at start it goes under the joint its record names on the
// attacker (the attacker itself when there is no such child; nowhere with _isNotParent), at
// the record's offset, facing the target when the record asks. The live time serves the
// authoring tools only: the game never advances their clock.
#include "effects/EffectInfoBase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace Kiv {

class EffectBase : public Engine::Behaviour {
public:
    static void RegisterTypes();

    Engine::WeakRef<B3::Base::EffectInfoBase> effectInfo;
    Engine::WeakRef<Engine::Transform> attacker;
    Engine::WeakRef<Engine::Transform> target;
    bool hasLiveTime = false;
    float _curLiveTime = 0;
    float _liveTime = -1;

    Engine::Transform* GetPoint() const;
    void SetLiveTime(float time);
    // How long the effect shows: -1 (for ever) when a particle system below it loops, else the
    // longest system's cycle, at least 2 seconds.
    float GetEffectLiveTime() const;
    // One system's cycle: its duration plus its start delay.
    static float GetParticleLiveTime(const Engine::ParticleSystem& ps);
    void InitLiveTime();
    void UpdatePoint();
    void UpdatePosition();
    void UpdateRotation();
    // One step of the authoring clock; the effect goes once its live time is exceeded.
    void EditUpdate(float step);

    // The joint's name as the art names the bone ("None" for none).
    static const char* JointName(B3::Base::Joints joint);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Kiv

#pragma once
// An arc flown by an object under a character's object (a launched unit): the character's
// animation plays during the first steps and at the apex and is held still in between; the speed
// it had before the flight comes back when the flight ends. Idle until StartAction.
#include <cstdint>

#include "effects/ParabolaTrajectory.h"
#include "world/AnimationID.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

class ParabolaTrajectoryCanCon : public ParabolaTrajectory {
public:
    int32_t CharacterId() const { return _characterId; }
    void set_CharacterId(int32_t id) { _characterId = id; }
    void set_HasChangeAnimate(bool on) { _hasChangeAnimate = on; }
    void SetAnimateionId(AnimationID id) { _animateionId = id; }

    // Finds the character on the parent and keeps its animation speed; no flight yet.
    void Start() override;
    void StartAction();
    void OnUpdatePosition(const Engine::Vector3& lastPos, const Engine::Vector3& pos) override;
    void OnHighest() override;
    void OnFinish() override;

protected:
    void Awake() override { Stop(); }

private:
    void Play(float speed);

    int32_t _characterId = 0;
    bool _hasChangeAnimate = false;
    Engine::WeakRef<Character> _char;
    int32_t _animateFixCount = 0;
    float _animateSpeed = 0;
    AnimationID _animateionId = AnimationID::stand;
};

}  // namespace Kiv::B3::Base

#pragma once
// A hit's squash and stretch: four timed phases through three key scales back to (1, 1, 1).
// Each phase eases the animated scale by the share of the phase's time the frame takes, clamped
// between the phase's key scales.
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class BattleHitObject : public Engine::Behaviour {
public:
    static void RegisterTypes();

    // Phase times m1..m4 (seconds); key scales (m1x, m2x, m1x), (m2x, m2y, m2x), (m3x, m3y, m3x).
    // m1y is not used.
    void PlayP(float m1, float m2, float m3, float m4, float m1x, float m1y, float m2x, float m2y,
               float m3x, float m3y);
    // A squash to (1.2, 0.8, 1.2), a stretch to (0.8, 1.2, 0.8), (1.1, 0.9, 1.1), then rest.
    void Play();

    int mStep = 0;
    bool mEnable = false;
    // Not reset by a new play: the next one eases on from it.
    Engine::Vector3 mScale{0, 0, 0};
    float mTouthTime1 = 0, mTouchTime2 = 0, mTouchTime3 = 0, mTouchTime4 = 0;
    Engine::Vector3 mScale1, mScale2, mScale3;

protected:
    void Awake() override;
    void Update() override;

private:
    void SetScale(const Engine::Vector3& s);

    Engine::WeakRef<Engine::Transform> mTran;
};

}  // namespace Kiv

#include "world/anim/BattleHitObject.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {

// Raises a value below a to a, else lowers a value above b to b.
float Clamp(float v, float a, float b) {
    if (v < a) return a;
    if (v > b) return b;
    return v;
}

}  // namespace

void BattleHitObject::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<BattleHitObject, Engine::Behaviour>(
            "Kiv.BattleHitObject");
        return true;
    }();
    (void)done;
}

void BattleHitObject::Awake() {
    mTran = Engine::WeakRef<Engine::Transform>(transform());
}

void BattleHitObject::SetScale(const Engine::Vector3& s) {
    if (Engine::Transform* t = mTran.get()) t->set_localScale(s);
}

void BattleHitObject::PlayP(float m1, float m2, float m3, float m4, float m1x, float m1y, float m2x,
                            float m2y, float m3x, float m3y) {
    mStep = 0;
    mEnable = true;
    SetScale({1, 1, 1});
    mTouthTime1 = m1;
    mTouchTime2 = m2;
    mTouchTime3 = m3;
    mTouchTime4 = m4;
    mScale1 = {m1x, m2x, m1x};
    mScale2 = {m2x, m2y, m2x};
    mScale3 = {m3x, m3y, m3x};
}

void BattleHitObject::Play() {
    PlayP(0.1f, 0.166f, 0.333f, 0.4f, 1.2f, 0, 0.8f, 1.2f, 1.1f, 0.9f);
}

void BattleHitObject::Update() {
    if (!mEnable) return;
    const float dt = Engine::Time::deltaTime();
    const Engine::Vector3 one{1, 1, 1};
    // One eased step of a phase: false when the phase's time ran out exactly on this frame,
    // where the share dt / T has no finite value; the phase then ends on its key scale.
    auto ease = [&](float& t, const Engine::Vector3& from, const Engine::Vector3& to) {
        t -= dt;
        if (t <= 0) return false;
        const float k = dt / t;
        mScale += (to - from) * k;
        return true;
    };
    switch (mStep) {
        case 0:
            if (mTouthTime1 - dt < 0) {
                SetScale(mScale1);
                mStep = 1;
                break;
            }
            if (!ease(mTouthTime1, mScale, mScale1)) {
                mScale = mScale1;
                SetScale(mScale1);
                mStep = 1;
                break;
            }
            mScale = {Clamp(mScale.x, 1, mScale1.x), Clamp(mScale.y, mScale1.y, 1),
                      Clamp(mScale.z, 1, mScale1.z)};
            if (mScale == mScale1) mStep = 1;
            SetScale(mScale);
            break;
        case 1:
            if (mTouchTime2 - dt < 0) {
                SetScale(mScale2);
                mStep = 2;
                break;
            }
            if (!ease(mTouchTime2, mScale1, mScale2)) {
                mScale = mScale2;
                SetScale(mScale2);
                mStep = 2;
                break;
            }
            mScale = {Clamp(mScale.x, mScale2.x, mScale1.x), Clamp(mScale.y, mScale1.y, mScale2.y),
                      Clamp(mScale.z, mScale2.z, mScale1.z)};
            if (mScale == mScale2) mStep = 2;
            SetScale(mScale);
            break;
        case 2:
            if (mTouchTime3 - dt < 0) {
                SetScale(mScale3);
                mStep = 3;
                break;
            }
            if (!ease(mTouchTime3, mScale2, mScale3)) {
                mScale = mScale3;
                SetScale(mScale3);
                mStep = 3;
                break;
            }
            mScale = {Clamp(mScale.x, mScale2.x, mScale3.x), Clamp(mScale.y, mScale3.y, mScale2.y),
                      Clamp(mScale.z, mScale2.z, mScale3.z)};
            if (mScale == mScale3) mStep = 3;
            SetScale(mScale);
            break;
        case 3:
            if (mTouchTime4 - dt < 0) {
                mStep = 4;
                break;
            }
            if (!ease(mTouchTime4, mScale3, one)) {
                mScale = one;
                SetScale(one);
                mStep = 4;
                break;
            }
            mScale = {Clamp(mScale.x, 1, mScale3.x), Clamp(mScale.y, mScale3.y, 1),
                      Clamp(mScale.z, 1, mScale3.z)};
            if (mScale.x == 1 && mScale.y == 1 && mScale.z == 1) mStep = 4;
            SetScale(mScale);
            break;
        default:
            mEnable = false;
            SetScale(one);
            break;
    }
}

}  // namespace Kiv

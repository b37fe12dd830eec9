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
    const Engine::Vector3 one{1, 1, 1};
    if (mStep < 0 || mStep > 3) {
        mEnable = false;
        SetScale(one);
        return;
    }
    // Each phase eases from one key scale to the next, clamped between lo and hi on x and z and
    // between hi and lo on y. The first eases from the animated scale itself.
    struct Phase {
        float& time;
        const Engine::Vector3& from;
        const Engine::Vector3& to;
        const Engine::Vector3& lo;
        const Engine::Vector3& hi;
        bool showsKeyWhenOver;  // the last phase leaves the rest scale to the end step
    };
    const Phase phases[] = {
        {mTouthTime1, mScale, mScale1, one, mScale1, true},
        {mTouchTime2, mScale1, mScale2, mScale2, mScale1, true},
        {mTouchTime3, mScale2, mScale3, mScale2, mScale3, true},
        {mTouchTime4, mScale3, one, one, mScale3, false},
    };
    const Phase& p = phases[mStep];
    const float dt = Engine::Time::deltaTime();
    const float left = p.time - dt;
    if (left <= 0) {
        // Time is up on this frame. Ending exactly on it, the share dt / T has no finite value:
        // the phase lands on its key scale, the animated one too. Ending earlier leaves the
        // animated scale where it was, for the next play to ease on from.
        if (left == 0) {
            p.time = 0;
            mScale = p.to;
        }
        if (left == 0 || p.showsKeyWhenOver) SetScale(p.to);
        ++mStep;
        return;
    }
    p.time = left;
    mScale += (p.to - p.from) * (dt / p.time);
    mScale = {Clamp(mScale.x, p.lo.x, p.hi.x), Clamp(mScale.y, p.hi.y, p.lo.y),
              Clamp(mScale.z, p.lo.z, p.hi.z)};
    if (mScale == p.to) ++mStep;
    SetScale(mScale);
}

}  // namespace Kiv

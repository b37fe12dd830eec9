/*
 * Swings the model's colour in alternating halves timed by mTime. Start gathers the renderers,
 * inactive children included, and each Update turns the time left into a blend that Apply writes
 * to their materials; disabling or destroying the component goes through Restore.
 */
#include "view/SelectObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "util/Util.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<SelectObject, Engine::Behaviour>("Kiv.SelectObject")
        .Field("colorSpeed", &SelectObject::colorSpeed);
    return true;
}();
}  // namespace

void SelectObject::Start() {
    mRenderer.clear();
    for (auto& r : gameObject()->GetComponentsInChildren<Engine::Renderer>(true))
        if (!Util::IsNodeBottomQuad(r->transform())) mRenderer.emplace_back(r);
}

void SelectObject::Update() {
    if (mRenderer.empty()) return;
    if (mTime <= 0) {
        mIsDark = !mIsDark;
        // Adding instead of assigning carries the overshoot over: -0.05 left starts the next half
        // at 0.75.
        mTime += mDelta;
        return;
    }
    mTime -= Engine::Time::deltaTime() * colorSpeed;
    // With 0.2 of 0.8 left k is 0.75, so a darkening half shows 0.625; a zero mDelta avoids the
    // division.
    float k = mDelta > 0 ? 1 - mTime / mDelta : 1;
    const Engine::Color white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    Apply(mIsDark ? white - mColor_diff * k : grey + mColor_diff * k);
}

void SelectObject::Apply(const Engine::Color& c) {
    _color = c;
    for (const auto& ref : mRenderer) {
        Engine::Renderer* r = ref.get();
        if (!r) continue;
        for (const auto& m : r->materials())
            if (m) m->colors["_Color"] = {c.r, c.g, c.b, c.a};
    }
}

void SelectObject::Restore() {
    Apply({1, 1, 1, 1});
    if (transform()) transform()->set_localScale({1, 1, 1});
}

void SelectObject::OnDisable() {
    Restore();
}

void SelectObject::OnDestroy() {
    Restore();
}

}  // namespace Kiv

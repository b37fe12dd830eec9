#include "ui/UIEffectCreator.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (UIEffectCreator::RegisterType(), true);

constexpr const char* kTintColor = "_TintColor";

std::string RootName(const Engine::Component& c) {
    Engine::Transform* root = c.transform() ? c.transform()->root() : nullptr;
    return root && root->gameObject() ? root->gameObject()->name() : std::string();
}
}  // namespace

void UIEffectCreator::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using U = UIEffectCreator;
        Engine::TypeRegistry::Get()
            .Register<U, Engine::Behaviour>("Kiv.UIEffectCreator")
            .Field("count", &U::count)
            .Field("effectAsset", &U::effectAsset)
            .Field("fadeIn", &U::fadeIn)
            .Field("isBelow", &U::isBelow)
            .Field("awakeInit", &U::awakeInit)
            .Field("isAutoRemove", &U::isAutoRemove)
            .Field("removeTime", &U::removeTime)
            .Field("sortOrderDiff", &U::sortOrderDiff);
    });
}

void UIEffectCreator::Awake() {
    (void)g_registered;
    if (awakeInit) InitEffectAsset();
}

void UIEffectCreator::Start() {
    ChangeEffectOrderLayer();
}

void UIEffectCreator::InitEffectAsset() {
    if (!effectObjects.empty()) return;
    if (!Engine::IsAlive(effectAsset)) {
        Debugger::LogInfo("Effect is missing, target object is {0} - {1}",
                          gameObject() ? gameObject()->name() : std::string(), RootName(*this));
        set_enabled(false);
        return;
    }
    for (int i = 1; i <= count; ++i) {
        auto copy = Engine::Instantiate(*effectAsset, transform(), false);
        copy->transform()->set_localRotation(
            Engine::Quaternion::Euler(0, 0, float(i) / float(count) * 360.0f));
        effectObjects.push_back(copy);
    }
    if (!awakeInit) ChangeEffectOrderLayer();
    if (isAutoRemove) {
        _maxDuration = removeTime >= 0 ? removeTime : GetEffectDuration();
        _nowDuration = 0;
        // A looping effect has no end to wait for: it stays.
        _isStartTimeRemove = _maxDuration >= 0;
    }
}

void UIEffectCreator::RemoveEffects() {
    for (auto& copy : effectObjects)
        if (Engine::IsAlive(copy)) Engine::Destroy(copy);
    effectObjects.clear();
}

std::shared_ptr<Engine::GameObject> UIEffectCreator::GetEffectGameObject() const {
    return effectObjects.empty() ? nullptr : effectObjects.front();
}

void UIEffectCreator::ChangeEffectOrderLayer() {
    if (effectObjects.empty() || !Engine::IsAlive(effectObjects.front())) return;
    Engine::Canvas* canvas = Engine::Canvas::Nearest(effectObjects.front().get());
    if (!canvas) return;
    const int order = canvas->sortingOrder() + (isBelow ? -sortOrderDiff : sortOrderDiff);
    for (auto& copy : effectObjects) {
        if (!Engine::IsAlive(copy)) continue;
        for (auto& r : copy->GetComponentsInChildren<Engine::Renderer>(true))
            r->sortingOrder = order;
    }
}

float UIEffectCreator::GetEffectDuration() const {
    if (!Engine::IsAlive(effectAsset)) return -1;
    float longest = 0;
    for (auto& ps : effectAsset->GetComponentsInChildren<Engine::ParticleSystem>(false)) {
        if (ps->loop) return -1;
        longest = std::max(longest,
                           ps->duration + ps->startLifetime.curveMultiplier + ps->startDelay);
    }
    return longest;
}

void UIEffectCreator::ChangeEffectAlpha(float value, Engine::GameObject* effectObj,
                                        bool changeChild) {
    if (!effectObj || effectObj->IsDestroyed() || !changeChild) return;
    for (auto& r : effectObj->GetComponentsInChildren<Engine::Renderer>(true)) {
        const std::string& name = r->gameObject()->name();
        for (auto& m : r->materials()) {
            if (!m || !m->HasProperty(kTintColor)) continue;
            auto tint = m->GetColor(kTintColor);
            auto seen = materialAlpha.try_emplace(name, tint[3]).first;
            m->SetColor(kTintColor, {tint[0], tint[1], tint[2], seen->second * value});
        }
    }
}

void UIEffectCreator::Update() {
    const float dt = Engine::Time::deltaTime();
    bool active = false;
    if (fadeIn && curTime <= _fadeEndTime) {
        const float factor = showCurve.Evaluate(curTime);
        curTime += dt;
        auto copies = effectObjects;
        for (auto& copy : copies) ChangeEffectAlpha(factor, copy.get(), true);
        active = true;
    }
    if (_isStartTimeRemove) {
        _nowDuration += dt;
        if (_nowDuration >= _maxDuration) {
            _isStartTimeRemove = false;
            RemoveEffects();
            set_enabled(false);
            return;
        }
        active = true;
    }
    if (!active) set_enabled(false);
}

}  // namespace Kiv

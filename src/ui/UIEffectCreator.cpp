/*
 * Instantiates count copies of one asset under this component's transform, then drives their fade
 * and removal. InitEffectAsset, called by Awake or from outside, fills effectObjects, the list
 * that sorting, fading and removal walk. Durations are worked out from the asset, not the copies,
 * and a negative one means there is no end to wait for. Update advances two clocks, curTime for
 * the fade and _nowDuration for the removal, and disables the component when neither has work
 * left.
 */
#include "ui/UIEffectCreator.h"

#include <algorithm>
#include <mutex>

#include "engine/core/CurveValue.h"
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

// Content refers to stored templates; code and older setups hand in live objects.
std::shared_ptr<Engine::GameObject> Spawn(const Engine::Object& asset, Engine::Transform* parent) {
    if (auto* t = dynamic_cast<const Engine::Template*>(&asset))
        return Engine::Instantiate(*t, parent, false);
    if (auto* go = dynamic_cast<const Engine::GameObject*>(&asset))
        return Engine::Instantiate(*go, parent, false);
    return nullptr;
}

bool CanSpawn(const std::shared_ptr<Engine::Object>& asset) {
    return Engine::IsAlive(asset) && (dynamic_cast<const Engine::Template*>(asset.get()) ||
                                      dynamic_cast<const Engine::GameObject*>(asset.get()));
}

// One run of a system: its duration, the start lifetime and the start delay.
float RunOf(const Engine::ParticleSystem& ps) {
    // A duration of 2, a lifetime multiplier of 1.5 and a delay of 0.5 give 4.
    return ps.duration + ps.startLifetime.curveMultiplier + ps.startDelay;
}

// The template's particle systems as a copy would have them, without building one.
float TemplateDuration(const Engine::Template& t) {
    const auto& reg = Engine::TypeRegistry::Get();
    const auto& nodes = t.nodes();
    std::vector<char> active(nodes.size(), 0);
    float longest = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {  // depth-first: parents come first
        const auto& n = nodes[i];
        // An active node under an inactive parent gets 0 and passes that on to its own children.
        active[i] = n.active && (n.parent < 0 || active[size_t(n.parent)]);
        if (!active[i]) continue;
        for (const auto& c : n.components) {
            const Engine::TypeInfo* info = reg.Find(c.type);
            if (!info || !info->IsA("Engine.ParticleSystem")) continue;
            // A throwaway component starts with the type's defaults, then takes the stored fields,
            // so a field the template leaves out still counts with its default.
            auto ps = std::dynamic_pointer_cast<Engine::ParticleSystem>(reg.Create(c.type));
            if (!ps) continue;
            for (const auto& [name, value] : c.fields)
                if (const auto* f = info->FindField(name); f && f->set) f->set(*ps, value);
            if (ps->loop) return -1;
            longest = std::max(longest, RunOf(*ps));
        }
    }
    return longest;
}
}  // namespace

std::string EffectRootName(const Engine::Component& c) {
    Engine::Transform* root = c.transform() ? c.transform()->root() : nullptr;
    return root && root->gameObject() ? root->gameObject()->name() : std::string();
}

void UIEffectCreator::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using U = UIEffectCreator;
        Engine::TypeRegistry::Get()
            .Register<U, Engine::Behaviour>("Kiv.UIEffectCreator")
            .Field("count", &U::count)
            .Field("effectAsset", &U::effectAsset)
            .Field("fadeIn", &U::fadeIn)
            .Field("showCurve", &U::showCurve)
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
    // Copies are made once; RemoveEffects has to empty the list before another call spawns anew.
    if (!effectObjects.empty()) return;
    if (!CanSpawn(effectAsset)) {
        Debugger::LogInfo("Effect is missing, target object is {0} - {1}",
                          gameObject() ? gameObject()->name() : std::string(),
                          EffectRootName(*this));
        set_enabled(false);
        return;
    }
    for (int i = 1; i <= count; ++i) {
        auto copy = Spawn(*effectAsset, transform());
        if (!copy) continue;
        // Four copies stand at 90, 180, 270 and 360 degrees, and a single one at 360, which is no
        // turn. The float casts matter: whole-number division would give 0 for every copy but the
        // last.
        copy->transform()->set_localRotation(
            Engine::Quaternion::Euler(0, 0, float(i) / float(count) * 360.0f));
        effectObjects.push_back(copy);
    }
    // With awakeInit, Start does the sorting. Otherwise Start may have run already, with no copies
    // to sort.
    if (!awakeInit) ChangeEffectOrderLayer();
    if (isAutoRemove) {
        // A removeTime of 0 or more wins even over a looping effect; the computed duration is
        // used, and can be -1, just when removeTime is negative.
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
    // The copies are spawned under one parent, so the first one's canvas serves for all. At canvas
    // order 10 with sortOrderDiff 1 the renderers get 11, or 9 when isBelow is set.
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
    if (!CanSpawn(effectAsset)) return -1;
    if (auto* t = dynamic_cast<const Engine::Template*>(effectAsset.get()))
        return TemplateDuration(*t);
    // CanSpawn lets through just templates and game objects, so the static_cast holds once a
    // template is ruled out.
    auto* go = static_cast<const Engine::GameObject*>(effectAsset.get());
    float longest = 0;
    for (auto& ps : go->GetComponentsInChildren<Engine::ParticleSystem>(false)) {
        if (ps->loop) return -1;
        longest = std::max(longest, RunOf(*ps));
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
            // try_emplace keeps the first alpha, so repeated calls scale that and not the already
            // faded one: from 0.8, a value of 0.5 gives 0.4, and a later value of 1 gives 0.8
            // again. Objects of the same name, such as the same part in several copies, share one
            // entry.
            auto seen = materialAlpha.try_emplace(name, tint[3]).first;
            m->SetColor(kTintColor, {tint[0], tint[1], tint[2], seen->second * value});
        }
    }
}

void UIEffectCreator::Update() {
    const float dt = Engine::Time::deltaTime();
    bool active = false;
    // The curve is read before the clock moves, so the first frame uses its value at 0. With steps
    // of 0.5 and an end of 2 it is read at 0, 0.5, 1, 1.5 and 2; the next check sees 2.5 and
    // stops.
    if (fadeIn && curTime <= _fadeEndTime) {
        const float factor = showCurve.Evaluate(curTime);
        curTime += dt;
        for (auto& copy : effectObjects) ChangeEffectAlpha(factor, copy.get(), true);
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

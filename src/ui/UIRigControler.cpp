/*
 * Animation work goes to the SkeletalGraphic found in Awake, whose animation state can be replaced
 * at run time. Handler numbers are therefore stored with the generation of the state that issued
 * them, and StateOf gives no state for an outdated one. Resubscribe, called from Update and before
 * playing, moves the event handler to the current state; the completion handler is not moved.
 * Incoming events are matched by name against skeletonAnims to start other animators. The
 * conversions at the top turn the entries of that list into arrays and back.
 */
#include "ui/UIRigControler.h"

#include <mutex>
#include <stdexcept>

#include "engine/core/TypeRegistry.h"
#include "ui/UIResources.h"
#include "util/Debugger.h"

namespace Engine {

Value ValueTraits<std::shared_ptr<Kiv::AnimatorEntity>>::To(
    const std::shared_ptr<Kiv::AnimatorEntity>& e) {
    if (!e) return {};
    // The order animator, layer, state is the format that From reads back by position.
    return Value::Array{ValueTraits<WeakRef<Animator>>::To(e->animator), Value(e->layer),
                        Value(e->state)};
}

bool ValueTraits<std::shared_ptr<Kiv::AnimatorEntity>>::From(
    const Value& v, std::shared_ptr<Kiv::AnimatorEntity>& out) {
    if (v.isNull()) return out = nullptr, true;
    if (v.isObject()) {
        out = std::dynamic_pointer_cast<Kiv::AnimatorEntity>(v.AsObject());
        // A null object counts as a valid null entry, while an object of another type fails the
        // conversion.
        return out || !v.AsObject();
    }
    const auto* a = v.AsArray();
    if (!a || a->size() != 3) return false;
    auto e = std::make_shared<Kiv::AnimatorEntity>();
    if (!ValueTraits<WeakRef<Animator>>::From((*a)[0], e->animator) ||
        !ValueTraits<std::string>::From((*a)[1], e->layer) ||
        !ValueTraits<std::string>::From((*a)[2], e->state))
        return false;
    // The array form is built aside and handed over once its three parts have converted, so a bad
    // array leaves out unchanged.
    out = std::move(e);
    return true;
}

Value ValueTraits<std::shared_ptr<Kiv::SkeletonAnim>>::To(
    const std::shared_ptr<Kiv::SkeletonAnim>& a) {
    if (!a) return {};
    return Value::Array{
        Value(a->skeAnimName),
        ValueTraits<std::vector<std::shared_ptr<Kiv::AnimatorEntity>>>::To(a->animatorList)};
}

bool ValueTraits<std::shared_ptr<Kiv::SkeletonAnim>>::From(
    const Value& v, std::shared_ptr<Kiv::SkeletonAnim>& out) {
    if (v.isNull()) return out = nullptr, true;
    if (v.isObject()) {
        out = std::dynamic_pointer_cast<Kiv::SkeletonAnim>(v.AsObject());
        return out || !v.AsObject();
    }
    const auto* a = v.AsArray();
    // The two elements are the event name and the animator list, whose items go through the
    // AnimatorEntity conversion above.
    if (!a || a->size() != 2) return false;
    auto anim = std::make_shared<Kiv::SkeletonAnim>();
    if (!ValueTraits<std::string>::From((*a)[0], anim->skeAnimName) ||
        !ValueTraits<std::vector<std::shared_ptr<Kiv::AnimatorEntity>>>::From((*a)[1],
                                                                              anim->animatorList))
        return false;
    out = std::move(anim);
    return true;
}

}  // namespace Engine

namespace Kiv {

namespace {
const bool g_registered = (UIRigControler::RegisterType(), true);
}  // namespace

void UIRigControler::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using U = UIRigControler;
        Engine::TypeRegistry::Get()
            .Register<U, Engine::Behaviour>("Kiv.UIRigControler")
            .Field("skeletonAnims", &U::skeletonAnims)
            .Field("testAnim", &U::testAnim)
            .Field("testAnimLoop", &U::testAnimLoop)
            .Field("rigPath", &U::rigPath);
    });
}

Engine::SkeletalAnimationState* UIRigControler::StateOf(int generation) const {
    Engine::SkeletalGraphic* g = skeletonGraphic.get();
    // A handler number has meaning for the state that issued it. After a re-initialisation the
    // generations differ, and null keeps callers from removing a handler from the wrong state.
    if (!g || g->stateGeneration() != generation) return nullptr;
    return g->animationState();
}

void UIRigControler::Awake() {
    (void)g_registered;
    skeletonGraphic =
        Engine::WeakRef<Engine::SkeletalGraphic>(GetComponent<Engine::SkeletalGraphic>());
    if (!skeletonGraphic) {
        // Without a graphic there is nothing to follow, so the per-frame Update is switched off as
        // well.
        set_enabled(false);
        return;
    }
    // The graphic may not have woken yet; its data may also come later (see Resubscribe).
    skeletonGraphic->Initialize(false);
    Subscribe();
}

void UIRigControler::Update() {
    // The graphic's generation is polled here, so a state created or replaced elsewhere gets the
    // event handler by the next update.
    Resubscribe();
}

void UIRigControler::Resubscribe() {
    Engine::SkeletalGraphic* g = skeletonGraphic.get();
    if (!g || g->stateGeneration() == _eventGeneration) return;
    Unsubscribe();
    Subscribe();
}

void UIRigControler::Subscribe() {
    Engine::SkeletalGraphic* g = skeletonGraphic.get();
    // With no state yet the generation is not recorded, which lets Resubscribe try again on a
    // later frame.
    if (!g || !g->animationState()) return;
    _eventGeneration = g->stateGeneration();
    _eventHandler = g->animationState()->AddEventHandler(
        [this](const std::shared_ptr<Engine::SkeletalTrackEntry>& entry,
               const std::shared_ptr<Engine::SkeletalEvent>& e) { OnEventReceive(entry, e); });
}

void UIRigControler::Unsubscribe() {
    // If the state has been replaced, its handlers went with it and only the stored numbers need
    // clearing.
    if (auto* state = StateOf(_eventGeneration)) state->RemoveEventHandler(_eventHandler);
    _eventHandler = 0;
    _eventGeneration = -1;
}

// Replaces the completion callback first and then starts the animation. If the graphic or its
// state is absent, it logs a warning and returns: the new callback is not kept, and an earlier one
// stays registered.
void UIRigControler::RunAnimation(const std::string& animationName, bool loop,
                                  Util::VoidDelegateXArgs callback) {
    Engine::GameObject* go = gameObject();
    const std::string name = go ? go->name() : std::string();
    Engine::SkeletalGraphic* g = skeletonGraphic.get();
    if (g && !g->animationState()) {
        Debugger::LogWarning("{0} 对应的节点没有设置Active true，导致初始化有问题，查看对应的代码",
                             name);
        return;
    }
    if (!g) {
        Debugger::LogWarning("UIRigControler - " + name +
                             " skeletonGraphic 没有对应的组件，事件名字:" + animationName);
        return;
    }
    // The state may have changed since the last Update; following it now means that events of the
    // new animation are heard from its start.
    Resubscribe();
    Engine::SkeletalAnimationState* state = g->animationState();
    // The old callback goes even when no new one is given, so an earlier caller is not told about
    // this animation's end.
    if (auto* old = StateOf(_actionGeneration)) old->RemoveCompleteHandler(action);
    action = 0;
    _actionGeneration = -1;
    if (callback) {
        // The handler is added before SetAnimation so that it is in place when the animation
        // starts. It belongs to the state rather than to one track entry, and passes on the entry
        // it receives.
        action = state->AddCompleteHandler(
            [callback](const std::shared_ptr<Engine::SkeletalTrackEntry>& entry) {
                callback({Engine::Value(std::static_pointer_cast<Engine::Object>(entry))});
            });
        _actionGeneration = g->stateGeneration();
    }
    state->SetAnimation(0, animationName, loop);
}

void UIRigControler::SetTimeScale(float value) {
    if (auto* g = skeletonGraphic.get()) g->timeScale = value;
}

void UIRigControler::ChangeColor(const Engine::Color& color) {
    if (auto* g = skeletonGraphic.get()) g->set_color(color);
}

void UIRigControler::Freeze(bool isFreeze) {
    if (auto* g = skeletonGraphic.get()) g->freeze = isFreeze;
}

void UIRigControler::ChangeMaterial(const std::string& matPath) {
    // The previous material is given back before the new one is requested, so the two are not held
    // together by this class.
    if (_lastMaterial) UIResources::DespawnRawResources(_lastMaterial);
    _lastMaterial = nullptr;
    if (matPath.empty()) return;
    auto material = std::dynamic_pointer_cast<Engine::Material>(
        UIResources::SpawnRawResources(matPath, Engine::Material::StaticType()));
    if (auto* g = skeletonGraphic.get()) g->material = material;
    // Kept so that the next change or OnDestroy can release it.
    _lastMaterial = material;
}

void UIRigControler::ChangeRigData(const std::string& path) {
    // The path is stored even if it is empty or the load fails, so rigPath shows what was last
    // asked for, not what is displayed.
    rigPath = path;
    if (path.empty()) return;
    auto loaded = UIResources::SpawnRawResources(path, Engine::AssetType::ObjectType());
    auto data = std::dynamic_pointer_cast<Engine::SkeletalData>(loaded);
    if (!data)
        Debugger::LogWarning("UIRigControler.ChangeRigData {0}: {1}", path,
                             loaded ? "not skeletal data" : "not found");
    Engine::SkeletalGraphic* g = skeletonGraphic.get();
    if (!g) return;
    g->skeletalData = data;
    // The new state starts without handlers: the event handler follows it.
    Unsubscribe();
    g->Initialize(true);
    Subscribe();
}

// Changes the state name that the next matching event will play; nothing is played now. An index
// outside its list throws, but a null entry at a valid index is ignored. The negative check comes
// first because the cast to size_t would turn -1 into a huge number.
void UIRigControler::SetRigAnimatorState(const std::string& state, int skeIndex,
                                         int animatorIndex) {
    if (skeIndex < 0 || size_t(skeIndex) >= skeletonAnims.size())
        throw std::out_of_range("UIRigControler.SetRigAnimatorState: skeIndex " +
                                std::to_string(skeIndex));
    auto& anim = skeletonAnims[size_t(skeIndex)];
    if (!anim) return;
    if (animatorIndex < 0 || size_t(animatorIndex) >= anim->animatorList.size())
        throw std::out_of_range("UIRigControler.SetRigAnimatorState: animatorIndex " +
                                std::to_string(animatorIndex));
    auto& entity = anim->animatorList[size_t(animatorIndex)];
    if (!entity) return;
    entity->state = state;
}

void UIRigControler::OnEventReceive(const std::shared_ptr<Engine::SkeletalTrackEntry>&,
                                    const std::shared_ptr<Engine::SkeletalEvent>& e) {
    if (!e) return;
    // A copy: an animator's state may call back into Lua, which may change the lists.
    auto anims = skeletonAnims;
    // The search does not stop at the first match, so several entries with the same event name all
    // take effect.
    for (const auto& anim : anims) {
        if (!anim || anim->skeAnimName != e->name) continue;
        for (const auto& entity : anim->animatorList) {
            Engine::Animator* animator = entity ? entity->animator.get() : nullptr;
            if (!animator || !animator->gameObject()) continue;
            // Activation comes first because the animator may have been hidden by HideGobj. An
            // inactive parent still keeps it out of the hierarchy, and then Play is skipped.
            animator->gameObject()->SetActive(true);
            if (animator->gameObject()->activeInHierarchy()) animator->Play(entity->state);
        }
    }
}

// The counterpart of OnEventReceive: it deactivates the listed animators' objects whatever their
// event name, until a matching event shows them again.
void UIRigControler::HideGobj() {
    for (const auto& anim : skeletonAnims) {
        if (!anim) continue;
        for (const auto& entity : anim->animatorList) {
            Engine::Animator* animator = entity ? entity->animator.get() : nullptr;
            if (animator && animator->gameObject()) animator->gameObject()->SetActive(false);
        }
    }
}

void UIRigControler::RunAnimForDebug() {
    Engine::SkeletalGraphic* g = skeletonGraphic.get();
    if (!g || !g->animationState() || g->startingAnimation.empty()) return;
    // The animation is set directly on the state, so a completion callback from an earlier
    // RunAnimation stays registered during the test.
    Resubscribe();
    g->animationState()->SetAnimation(0, g->startingAnimation, testAnimLoop);
}

void UIRigControler::OnDestroy() {
    // Both handlers are removed while the graphic still has its state, before Clear. The event
    // handler captures this object and must not outlive it.
    Unsubscribe();
    if (auto* state = StateOf(_actionGeneration)) state->RemoveCompleteHandler(action);
    action = 0;
    if (auto* g = skeletonGraphic.get()) g->Clear();
    skeletonGraphic.reset();
    if (_lastMaterial) UIResources::DespawnRawResources(_lastMaterial);
    _lastMaterial = nullptr;
}

}  // namespace Kiv

// Building: damage layers and fire that follow the HP Lua reports, the destruction effect on
// death, the dying base model, and the three hit reactions on the model.
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "resources/ResourceManager.h"
#include "world/AnimationID.h"
#include "world/AnimationPlayer.h"
#include "world/ExplodeEffectHolder.h"
#include "world/ObjectManager.h"
#include "world/anim/BattleHitObject.h"
#include "world/anim/ExplodeMaterials.h"
#include "world/anim/ScaleGameObject.h"
#include "world/anim/ShakeGameObject.h"
#include "world/building/Building.h"

namespace Kiv::B3::Base {

namespace {

constexpr float kDestroyEffectLifeTime = 5;

// Gives null both when the reference no longer resolves and when the component still resolves but
// is marked destroyed, so callers can take null as the sign to add a new one.
template <class T>
T* Remembered(Engine::WeakRef<T>& ref) {
    T* c = ref.get();
    return c && !c->IsDestroyed() ? c : nullptr;
}

// The reference is cleared even if the component was already gone, so the next hit or HP report
// starts with a fresh one.
template <class T>
void DestroyRemembered(Engine::WeakRef<T>& ref) {
    if (T* c = Remembered(ref)) Engine::Destroy(c);
    ref = nullptr;
}

}  // namespace

// The hook is a function-local static returned by reference: assigning through it sets one hook
// shared by all buildings.
Building::FireParentHook& Building::FireParent() {
    static FireParentHook hook;
    return hook;
}

Battle::ExplodeMaterials* Building::explodeEffect() const {
    return _explodeEffect.get();
}

// Takes HP as a fraction and passes whole percent to the layers and the fire, so 0.5 reaches both
// as 50.
void Building::SetHpPercent(float percent) {
    Character::SetHpPercent(percent);
    // Cut toward zero: 0.999 is 99.
    const auto whole = static_cast<int32_t>(percent * 100);
    // Layers are added and configured on the first report that finds a model. Without a model
    // nothing is remembered, so a later report tries again.
    if (!Remembered(_explodeEffect) && !_explodeId.empty()) {
        if (auto model = GetModel()) {
            auto layers = model->AddComponent<Battle::ExplodeMaterials>();
            _explodeEffect = layers;
            layers->SetConfig(ObjectManager::Instance().GetExplodeConfig(_explodeId));
        }
    }
    if (Battle::ExplodeMaterials* layers = Remembered(_explodeEffect)) layers->Check(whole);
    TryAddFireEffect(whole);
}

// Leaves _curFireEffectId alone, because TryAddFireEffect has already stored the new id when it
// calls this.
void Building::DropFire() {
    if (_fire) ResourceManager::GiveBack(_fire);
    _fire = nullptr;
}

void Building::TryAddFireEffect(int32_t percent) {
    ObjectManager& objects = ObjectManager::Instance();
    const BurningConfig* chosen = nullptr;
    const std::string* key = nullptr;
    // The first threshold at or above the current percent wins, so list order matters. With 30
    // then 60, HP 45 skips 30 and takes 60, HP 20 takes 30, and HP 80 matches nothing and puts the
    // fire out. Listed as 60 then 30, HP 20 would take 60.
    for (const auto& k : _burningEffectIds) {
        const BurningConfig& config = objects.GetBurningConfig(k);
        if (config.percent >= percent) {
            chosen = &config;
            key = &k;
            break;
        }
    }
    if (!chosen) {
        RemoveFireEffect();
        return;
    }
    // Staying within one band leaves the running fire alone, so frequent HP reports do not restart
    // it.
    if (_curFireEffectId == *key) return;
    _curFireEffectId = *key;
    DropFire();
    ResourceManager* rm = ResourceManager::Instance();
    if (!rm) return;
    _fire = rm->SpawnGameObject(chosen->path, INIT_POS, INIT_ROT);
    if (!_fire) return;
    _fire->SetActive(true);
    // A hook that is set takes over placement entirely; the default puts the fire at the
    // building's own origin.
    if (auto& hook = FireParent())
        hook(*_fire, *this);
    else
        PlaceUnder(*_fire, transform(), {0, 0, 0});
}

// Forgetting the id lets the same band light again: after healing from 45 to 80 and dropping back
// to 45, the check in TryAddFireEffect would otherwise return early with no fire.
void Building::RemoveFireEffect() {
    if (!_fire) return;
    DropFire();
    _curFireEffectId.reset();
}

// The model must still be present here, since the destruction effect takes its position and
// rotation from it.
void Building::OnDead() {
    RemoveFireEffect();
    PlayDestroyEffect();
}

void Building::PlayDestroyEffect() {
    ObjectManager& objects = ObjectManager::Instance();
    auto ruin = objects.GetRuinGameObject();
    auto model = GetModel();
    if (!model) throw std::runtime_error("building " + std::to_string(GetId()) + " has no model");
    const Engine::Vector3 position = model->transform()->position();
    const Engine::Quaternion rotation = model->transform()->rotation();
    if (_explodeEffectId.empty()) return;
    ResourceManager* rm = ResourceManager::Instance();
    if (!rm) return;
    auto effect =
        rm->SpawnGameObject(objects.GetExplodeEffect(_explodeEffectId), INIT_POS, INIT_ROT);
    if (!effect) return;
    // Hung under the ruin object instead of the building, so it does not depend on the building's
    // node. The world pose is set after parenting, so the ruin's own transform does not shift it.
    effect->transform()->SetParent(ruin->transform(), true);
    effect->SetActive(true);
    effect->transform()->set_position(position + Engine::Vector3(0, 0.5f, 0));
    effect->transform()->set_rotation(rotation);
    auto holder = effect->GetComponent<ExplodeEffectHolder>();
    // A pooled effect may still carry the holder from an earlier use, so that one is reused.
    if (!holder) holder = effect->AddComponent<ExplodeEffectHolder>();
    holder->AddEffect(effect);
    holder->SetLifeTime(kDestroyEffectLifeTime);
}

// The base is spawned at the node's current world pose and is not parented here. The building
// holds it until ReleaseDieBase.
void Building::CreateDieBase(const std::string& path) {
    ResourceManager* rm = ResourceManager::Instance();
    if (!rm) return;
    ReleaseDieBase();  // a second call replaces the first instead of losing it
    Engine::Transform* node = transform();
    _dieBase = rm->SpawnGameObject(path, node->position(), node->rotation());
    if (!_dieBase) return;
    _dieBaseAnimationPlayer = CreateAnimationPlayer(_dieBase.get());
    if (_dieBaseAnimationPlayer) _dieBaseAnimationPlayer->YaPlay(AnimationID::die, {}, {}, true);
}

void Building::ReleaseDieBase() {
    if (!_dieBase) return;
    ResourceManager::GiveBack(_dieBase);
    _dieBase = nullptr;
    // The player was created for this base, so it is dropped together with it.
    _dieBaseAnimationPlayer = nullptr;
}

void Building::PlayHitScale(float m1, float m2, float m3, float m4, float m1x, float m1y, float m2x,
                            float m2y, float m3x, float m3y) {
    auto model = GetModel();
    if (!model) return;
    BattleHitObject* hit = Remembered(_battleHitObject);
    if (!hit) {
        auto added = model->AddComponent<BattleHitObject>();
        _battleHitObject = added;
        hit = added.get();
    }
    // The values are passed on every call, so each hit can use its own.
    hit->PlayP(m1, m2, m3, m4, m1x, m1y, m2x, m2y, m3x, m3y);
}

void Building::HitShakeEffect(float shakeDelayTime, float shakeTime, float shakeRadius) {
    auto model = GetModel();
    if (!model) return;
    Battle::ShakeGameObject* shake = Remembered(_shakeEffect);
    // Configuration happens only when the component is added; later calls replay it with those
    // settings until RemoveHitObject drops it.
    if (!shake) {
        auto added = model->AddComponent<Battle::ShakeGameObject>();
        _shakeEffect = added;
        shake = added.get();
        shake->SetConfigByParam(shakeDelayTime, shakeTime, shakeRadius);
    }
    shake->Play();
}

void Building::HitScaleEffect(float startScaleParam, float endScaleParam, int32_t times,
                              float speed, float decrease) {
    auto model = GetModel();
    if (!model) return;
    Battle::ScaleGameObject* scale = Remembered(_scaleEffect);
    // Configured once on creation, like the shake, but kept as a separate component so both can
    // sit on the model together.
    if (!scale) {
        auto added = model->AddComponent<Battle::ScaleGameObject>();
        _scaleEffect = added;
        scale = added.get();
        scale->SetConfigByParam(startScaleParam, endScaleParam, times, speed, decrease);
    }
    scale->Play();
}

void Building::RemoveHitObject() {
    // The model goes back to the pool: none of this building's reactions or layers go with it.
    DestroyRemembered(_battleHitObject);
    DestroyRemembered(_shakeEffect);
    DestroyRemembered(_scaleEffect);
    // With the layers forgotten, the next SetHpPercent builds them again on whatever model the
    // building has then.
    DestroyRemembered(_explodeEffect);
}

}  // namespace Kiv::B3::Base

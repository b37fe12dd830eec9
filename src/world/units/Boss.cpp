/*
 * Runs a boss made of a swappable pooled model, a navigation agent on the boss's own object and a
 * layered HP bar. HP comes in through InitMaxHpTimes and then SetTargetHp; both redraw the bar at
 * once, while a loss is only flagged there and drawn by UpdateHighlight in the next Update. A
 * shake is likewise set up by PlayHpBarShake and advanced in Update, through the height of the
 * bar's follower. Init must come before InitNavMeshAgent, which needs the model's collider, and
 * InitMaxHpTimes before SetTargetHp, which needs the layer size.
 */
#include "world/units/Boss.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "world/FightTime.h"
#include "world/ui/HeadInfoBar.h"
#include "world/ui/UIFollowTarget.h"
#include "world/units/UnitUtil.h"

namespace Kiv::B3::Base {

void Boss::RegisterTypes() {
    Character::RegisterTypes();
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<Boss, Character>("Kiv.B3.Base.Boss");
        return true;
    }();
    (void)done;
}

void Boss::Init(int32_t id) {
    Character::Init(id);
    CreateModel(Engine::Vector3(0, 0, 0), Engine::Quaternion::identity());
}

void Boss::CreateModel(const Engine::Vector3& localPosition,
                       const Engine::Quaternion& localRotation) {
    auto model = UnitUtil::Resources().SpawnGameObject(_modelPath, INIT_POS, INIT_ROT, true);
    if (!model)
        throw std::runtime_error("boss " + std::to_string(_id) + ": no model " + _modelPath);
    UnitUtil::Place(*model, transform(), localPosition, localRotation);
    _model = model;
    _cc = Engine::WeakRef<Engine::CapsuleCollider>(
        model->GetComponentInChildren<Engine::CapsuleCollider>(true));
    InitGua(model->transform());
    InitAnimationPlayer();
}

void Boss::ReleaseModel() {
    // The hit animator is added to the pooled model: it must not go back with it.
    RemoveRenderAnimate();
    // The collider belongs to the model being given back; CreateModel looks up the new model's.
    _cc = nullptr;
    ResourceManager::GiveBack(_model);
    _model.reset();
}

void Boss::ChangeModel(const std::string& path) {
    // The old model goes back to the pool with its own materials; the store is the old model's
    // (pool clones can share a name, so it could otherwise be put onto the new one).
    RecoverAllBodyMaterial();
    ClearSaveOriginBodyMaterials();
    _modelPath = path;
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    // Read before ReleaseModel, which drops the old model and its pose with it.
    UnitUtil::LocalPose(_model.get(), position, rotation);
    ReleaseModel();
    CreateModel(position, rotation);
}

void Boss::InitTopUI() {
    Character::InitTopUI();
    if (HeadInfoBar* bar = headInfoBar()) bar->InitBossHpHight();
}

int32_t Boss::One() const {
    // The division rounds down: 1000 HP in 3 layers gives 333. Both lower bounds of 1 keep this
    // and the callers' divisions off zero, also before InitMaxHpTimes has run, when _maxHp is 0.
    return std::max(1, _maxHp / std::max(1, _hpTimes));
}

int32_t Boss::Layers(float hp) const {
    if (hp < 0.1f) return 0;
    // Full HP is answered before the division because of the rounded layer size: 1000 HP in 3
    // layers of 333 would give 999 / 333 + 1 = 4.
    if (static_cast<int32_t>(hp) == _maxHp) return _hpTimes;
    // Taking 1 off keeps a layer's last point in that layer. With layers of 250, 250 HP gives 249
    // / 250 + 1 = 1 and 251 HP gives 2.
    return static_cast<int32_t>(hp - 1) / One() + 1;
}

float Boss::Fraction(float hp) const {
    // Without this a full bar could draw empty: 1000 HP in layers of 250 leaves a remainder of 0.
    // Below full, 600 HP leaves 100 of 250, a fill of 0.4.
    if (static_cast<int32_t>(hp) == _maxHp) return 1;
    return static_cast<float>(static_cast<int32_t>(hp) % One()) / static_cast<float>(One());
}

std::string Boss::LayerText(float hp) const {
    // A full bar shows its count even with a single layer, as X1; below full, the last layer has
    // no text.
    if (static_cast<int32_t>(hp) == _maxHp) return "X" + std::to_string(_hpTimes);
    const int32_t layers = Layers(hp);
    if (hp >= 0.1f && layers > 1) return "X" + std::to_string(layers);
    return "";
}

void Boss::UpdatePercent(float hp) {
    SetHpPercent(Fraction(hp));
    const int32_t n = Layers(hp);
    if (n > 0) {
        // Sprites are picked by layer index, counted from 0. For 600 of 1000 HP in 4 layers n is
        // 3: the bar takes sprite 2 at a fill of 0.4, and the deep bar takes sprite 1. At 0 layers
        // the sprites stay as they were.
        ChangeHpSprite(n - 1);
        ChangeHpSprite(std::string(kBossBloodDeepColor), n - 2);
    }
    // The layer underneath is drawn full while there is one, and empty on the last layer.
    SetHpPercent(std::string(kBossBloodDeepColor), n >= 2 ? 1.0f : 0.0f);
}

void Boss::UpdateText(float hp) {
    SetBloodText(LayerText(hp));
}

void Boss::InitMaxHpTimes(int32_t maxHp, int32_t times, float targetHp, int32_t hasAnimate) {
    _maxHp = maxHp;
    // A layer must hold at least 1 HP.
    const int32_t most = std::max(1, maxHp);
    // Too many or too few layers are corrected with a warning: 5 layers for 3 HP become 3, and 0
    // layers become 1.
    if (times < 1 || times > most) {
        Debugger::LogWarning("boss {0}: {1} HP layers for {2} HP, using {3}", _id, times, maxHp,
                             std::clamp(times, 1, most));
        times = std::clamp(times, 1, most);
    }
    _hpTimes = times;
    _targetShowHp = targetHp;
    // Both values start equal, so the first loss is measured from targetHp. The max HP and layer
    // count are set above because the drawing below computes with them.
    _preTargetShowHp = targetHp;
    UpdatePercent(hasAnimate != 0 ? 0.0f : targetHp);
    UpdateText(targetHp);
}

void Boss::SetTargetHp(float targetHp) {
    if (targetHp > _targetShowHp) {
        // Healed: the next loss highlights from here.
        _preTargetShowHp = targetHp;
        _isTargetHpChange = false;
    } else if (!_isTargetHpChange) {
        // Once set, the flag holds until UpdateHighlight takes it, and _preTargetShowHp does not
        // move meanwhile. Several losses between two updates therefore merge into one highlight
        // that starts at the first value.
        _isTargetHpChange = targetHp < _preTargetShowHp;
    }
    _targetShowHp = targetHp;
    UpdatePercent(targetHp);
    UpdateText(targetHp);
}

void Boss::UpdateHighlight() {
    if (!_isTargetHpChange) return;
    _isTargetHpChange = false;
    const float now = _targetShowHp;
    const float old = _preTargetShowHp;
    _preTargetShowHp = now;
    const float from = Fraction(old) * kBarWidth;
    const float to = Fraction(now) * kBarWidth;
    if (Layers(now) >= Layers(old)) {
        // Within one layer the strip runs straight from the old fill to the new one: with layers
        // of 250, 700 to 600 HP goes from 139.2 to 69.6 on a bar 174 wide.
        SetHpHighlight(kBossBloodHighlightPath, from, to);
    } else if (to > from) {
        // Into a lower layer: the rest of the old layer, then the top of the new one.
        SetHpHighlight(kBossBloodHighlightPath, from, 0);
        // For 600 to 450 HP with layers of 250, the first strip runs from 69.6 to 0 and this one
        // from 174 to 139.2.
        SetHpHighlight(kBossBloodHighlightPath, kBarWidth, to);
    }
}

void Boss::PlayHpBarShake(float time, int32_t times, float changeHigh) {
    if (IsShaking()) return;
    // No duration or no movement is no shake (it would never end).
    if (!(time > 0) || times <= 0) return;
    CheckCreateTopUI();
    HeadInfoBar* bar = headInfoBar();
    Engine::Transform* holder = bar ? bar->transform()->parent() : nullptr;
    auto follow = holder ? holder->gameObject()->GetComponent<UIFollowTarget>() : nullptr;
    if (!follow) return;
    hpBarFollow = follow;
    // The rest height is read while no shake runs, which the check at the top ensures. Read during
    // a shake it would include the current offset, and the bar would settle at the wrong height.
    hpBarHigh = follow->_h_percent;
    barShakeTime = time;
    barShakeTimes = static_cast<float>(times);
    barShakeHigh = changeHigh;
    curShakeTime = 0;
    curShakeTimes = 0;
}

void Boss::UpdateShake() {
    if (!IsShaking()) return;
    const float period = barShakeTime / barShakeTimes;
    const float half = period / 2;
    // Each period is one rise and fall. With 0.6 seconds, 3 times and a height of 2, a period
    // lasts 0.2: the offset is 1 at 0.05, 2 at 0.1 and back to 0 at 0.2. Time beyond the period's
    // end is dropped, not carried over.
    curShakeTime = std::min(curShakeTime + FightTime::deltaTime(), period);
    float offset = curShakeTime < half ? curShakeTime / half * barShakeHigh
                                       : barShakeHigh - (curShakeTime - half) / half * barShakeHigh;
    if (curShakeTime >= period) {
        curShakeTime = 0;
        offset = 0;
        curShakeTimes += 1;
        // Zeroing the duration is what makes IsShaking false. The line below still runs in this
        // frame and puts the follower back at its rest height.
        if (curShakeTimes >= barShakeTimes) barShakeTime = 0;
    }
    if (UIFollowTarget* follow = hpBarFollow.get()) follow->_h_percent = hpBarHigh + offset;
}

Engine::SkinnedMeshRenderer* Boss::BodyRenderer() const {
    return _model ? _model->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true).get()
                  : nullptr;
}

void Boss::ChangeMaterialsUseOldMainTexture(const std::string& matPath) {
    SaveOriginBodyMaterials();
    // Puts the saved materials back before the main texture is read below, so that it is not taken
    // from an earlier replacement.
    RecoverAllBodyMaterial();
    auto loaded = GetMaterial(matPath);
    if (!loaded)
        throw std::runtime_error("boss " + std::to_string(_id) + ": no material " + matPath);
    // The texture is set on a copy, so the loaded material stays unchanged and can be given back
    // right away.
    auto copy = Engine::Renderer::CopyOf(*loaded);
    if (ResourceManager* resources = ResourceManager::Instance())
        resources->DespawnRawResources(loaded);
    Engine::SkinnedMeshRenderer* r = BodyRenderer();
    if (!r) throw std::logic_error("boss " + std::to_string(_id) + " has no body renderer");
    if (auto first = r->sharedMaterial()) copy->set_mainTexture(first->mainTexture());
    // One material replaces the whole list, however many the renderer had.
    r->sharedMaterials = {copy};
}

void Boss::RecoverAllBodyMaterial() {
    if (GetSaveOriginBodyMaterialsArray().empty() || !_model) return;
    for (const auto& [name, saved] : GetSaveOriginBodyMaterialsArray()) {
        // The saved list is matched by the model's name. The store itself is kept, so the
        // materials can be recovered again later.
        if (name != _model->name()) continue;
        if (Engine::SkinnedMeshRenderer* r = BodyRenderer()) r->sharedMaterials = saved;
        return;
    }
}

std::optional<Character::MaterialMap> Boss::GetMaterials() const {
    MaterialMap out;
    if (!_model) return out;
    Engine::SkinnedMeshRenderer* r = BodyRenderer();
    // A model without a body renderer still gets an entry, with an empty list; without a model the
    // map is empty.
    out.emplace_back(_model->name(), r ? r->materials() : MaterialList{});
    return out;
}

Engine::NavMeshAgent* Boss::NeedAgent() const {
    return UnitUtil::NeedAgent(_navMeshAgent.get(), "boss", _id);
}

void Boss::InitNavMeshAgent(int32_t value) {
    const float height = UnitUtil::NeedCollider(_cc.get(), "boss", _id).height;
    // The agent is set up on the boss's own object, not on the pooled model, so it stays when
    // ChangeModel swaps the model.
    _navMeshAgent = Engine::WeakRef<Engine::NavMeshAgent>(
        UnitUtil::SetUpAgent(*gameObject(), _speed, height, value));
}

void Boss::SetEnableNavMeshAgent(bool isEnable) {
    NeedAgent()->set_enabled(isEnable);
}

void Boss::SetSpeed(float speed) {
    UnitUtil::SetSpeed(_navMeshAgent.get(), _speed, speed);
}

float Boss::GetRunAnimationSpeed() const {
    return UnitUtil::RunAnimationSpeed(_navMeshAgent.get());
}

void Boss::Goto(const Engine::Vector3& dest, float range) {
    SetEnableNavMeshAgent(true);
    ObjectBase::Goto(_navMeshAgent.get(), dest, range);
}

void Boss::ShowModel(bool show) {
    if (_model) _model->SetActive(show);
}

float Boss::GetWidth() const {
    return UnitUtil::NeedCollider(_cc.get(), "boss", _id).radius;
}

void Boss::Update() {
    Character::Update();
    UpdateShake();
    ChackUpdateScale();
    UpdateHighlight();
    CheckRefindPath(_navMeshAgent.get());
}

void Boss::Destroy() {
    if (_attachObject && !_attachObject->IsDestroyed()) Engine::Destroy(_attachObject);
    _attachObject.reset();
    // The shell goes back to the pool: neither its model nor a running shake or highlight may
    // come with it into the next boss, and the model goes back with its own materials.
    RecoverAllBodyMaterial();
    // Comes after the recovery, which does nothing once _model is reset.
    ReleaseModel();
    barShakeTime = 0;
    hpBarFollow = nullptr;
    _isTargetHpChange = false;
    Character::Destroy();
}

}  // namespace Kiv::B3::Base

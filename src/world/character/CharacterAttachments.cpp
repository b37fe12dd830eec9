// Character: what Lua hangs on a character (its battle effects, added effects, ground shadow and
// ring, the four effect points, the buff markers) and the tips that follow joints of its model.
#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "resources/ResourceManager.h"
#include "util/Util.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

namespace {

// Spawning without a resource manager throws, while GiveBack skips the return quietly, so teardown
// can still run once the manager is gone.
ResourceManager& Resources(int32_t id) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) throw std::runtime_error("character " + std::to_string(id) + ": no resources");
    return *resources;
}

// Detached first: what goes back must not stay on a node the pool hands out again.
void GiveBack(const std::shared_ptr<Engine::GameObject>& go) {
    // Covers null as well as destroyed objects, so callers can pass whatever they hold without a
    // test.
    if (!Engine::IsAlive(go)) return;
    go->transform()->SetParent(nullptr);
    if (ResourceManager* resources = ResourceManager::Instance()) resources->DeSpawnGameObject(go);
}

// Spawned at the world origin without rotation, not from the pool.
std::shared_ptr<Engine::GameObject> SpawnAtOrigin(int32_t id, const std::string& path) {
    return Resources(id).SpawnGameObject(path, Engine::Vector3::zero(),
                                         Engine::Quaternion::identity(), false);
}

// Null means either an unknown id or an effect whose object has since been destroyed; the setters
// ignore both.
Engine::GameObject* RegisteredEffect(int64_t instanceId) {
    auto& effects = Character::_addCharacterEffects();
    auto it = effects.find(instanceId);
    return it == effects.end() ? nullptr : it->second.get();
}

}  // namespace

// One registry serves all characters, so an effect can be moved or removed by its id through any
// of them. It holds weak references and does not keep the objects alive.
std::map<int64_t, Engine::WeakRef<Engine::GameObject>>& Character::_addCharacterEffects() {
    static std::map<int64_t, Engine::WeakRef<Engine::GameObject>> effects;
    return effects;
}

void Character::AddPersonEffect(ObjectBase* effect) {
    if (effect) _personEffects.emplace_back(effect);
}

void Character::DestroyAllPersonEffects() {
    // Ending an effect reports to Lua, which may add effects or end this character meanwhile.
    auto effects = std::move(_personEffects);
    // A moved-from vector is not guaranteed to be empty. Clearing it makes sure that effects added
    // during the loop start a fresh list.
    _personEffects.clear();
    for (const auto& ref : effects) {
        // Each effect is looked up only when its turn comes, because ending an earlier one may
        // already have destroyed it.
        ObjectBase* effect = ref.get();
        Engine::GameObject* go = effect ? effect->gameObject() : nullptr;
        if (go && !go->IsDestroyed()) effect->DestroyEffect();
    }
}

// The effect hangs on the joint named by gua, or on the character itself when no name is given or
// no such joint is found. The returned instance id is the handle for SetEffectPosition,
// SetEffectScale and RemoveEffect.
int64_t Character::AddEffect(const std::string& path, const std::string& gua) {
    auto go = SpawnAtOrigin(_id, path);
    Engine::Transform* parent = transform();
    if (!gua.empty()) {
        if (Engine::GameObject* joint = Util::ChildRecursion(gameObject(), gua))
            parent = joint->transform();
    }
    go->transform()->SetParent(parent, false);
    const int64_t id = go->GetInstanceID();
    // The id goes to two places: the shared registry for lookup, and this character's own list of
    // what it added. RemoveEffect erases only the registry entry, so ids in _addedEffectIds may no
    // longer be registered.
    _addCharacterEffects()[id] = Engine::WeakRef<Engine::GameObject>(go);
    _addedEffectIds.push_back(id);
    return id;
}

void Character::SetEffectPosition(int64_t instanceId, float x, float y, float z) {
    if (Engine::GameObject* go = RegisteredEffect(instanceId))
        go->transform()->set_localPosition({x, y, z});
}

void Character::SetEffectScale(int64_t instanceId, float x, float y, float z) {
    if (Engine::GameObject* go = RegisteredEffect(instanceId))
        go->transform()->set_localScale({x, y, z});
}

void Character::RemoveEffect(int64_t instanceId) {
    auto& effects = _addCharacterEffects();
    auto it = effects.find(instanceId);
    if (it == effects.end()) return;
    // The strong reference is taken before the erase, since erasing invalidates the iterator. It
    // is null if the object is already gone, which GiveBack accepts.
    auto go = it->second.lock();
    effects.erase(it);
    GiveBack(go);
}

void Character::ShowShadow(bool hasShadow, const Engine::Vector3& pos) {
    // Hiding never spawns a shadow just to switch it off.
    if (!hasShadow && !Engine::IsAlive(_shadow)) return;
    if (!Engine::IsAlive(_shadow)) {
        if (_shadowPath.empty()) return;
        _shadow = SpawnAtOrigin(_id, _shadowPath);
        _shadow->transform()->SetParent(transform(), true);
    }
    Engine::Transform* t = _shadow->transform();
    // Only the height is taken from pos: {3, 0.2, 5} places the shadow at {0, 0.2, 0} under the
    // character. Position and rotation are written on each call, so where it was spawned does not
    // matter.
    t->set_localPosition({0, pos.y, 0});
    t->set_localRotation(Engine::Quaternion::identity());
    _shadow->SetActive(hasShadow);
}

// The scale is not remembered. It has to be set after ShowShadow has spawned the shadow, and again
// after a respawn.
void Character::SetShadowScale(const Engine::Vector3& scale) {
    if (Engine::IsAlive(_shadow)) _shadow->transform()->set_localScale(scale);
}

void Character::DestroyShadow() {
    GiveBack(_shadow);
    _shadow.reset();
}

void Character::ShowApertrue(const std::string& path, bool isShow) {
    if (!isShow && !Engine::IsAlive(_aperture)) return;
    // A different path replaces the ring even when hiding. With a live ring from path A, a call
    // with B and false gives A back, spawns B and leaves it inactive.
    if (path != _aperturePath && Engine::IsAlive(_aperture)) DestroyAperture();
    _aperturePath = path;
    if (!Engine::IsAlive(_aperture)) {
        _aperture = SpawnAtOrigin(_id, _aperturePath);
        _aperture->transform()->SetParent(transform(), true);
    }
    Engine::Transform* t = _aperture->transform();
    t->set_localPosition(Engine::Vector3::zero());
    t->set_localRotation(Engine::Quaternion::identity());
    _aperture->SetActive(isShow);
}

void Character::SetApertrueScale(const Engine::Vector3& scale) {
    if (Engine::IsAlive(_aperture)) _aperture->transform()->set_localScale(scale);
}

// _aperturePath keeps its value. A later ShowApertrue with the same path still spawns, because it
// also tests whether the ring is alive.
void Character::DestroyAperture() {
    GiveBack(_aperture);
    _aperture.reset();
}

// The index counts from 1 to 4. Any other value, such as 0, just leaves all four points hidden.
void Character::ShowBuildingEffect(int32_t index) {
    HideAllBuildingEffect();
    if (index < 1 || index > 4) return;
    // Relies on the four TeXiao enumerators being consecutive: index 3 gives TeXiao01 + 2, which
    // must be TeXiao03.
    const auto joint = static_cast<Joint>(static_cast<int32_t>(Joint::TeXiao01) + index - 1);
    // A point without a child has nothing to show.
    Engine::Transform* point = JointTransform(joint);
    if (point && point->childCount() > 0) point->GetChild(0)->gameObject()->SetActive(true);
}

void Character::HideAllBuildingEffect() {
    for (Joint joint : {Joint::TeXiao01, Joint::TeXiao02, Joint::TeXiao03, Joint::TeXiao04}) {
        Engine::Transform* point = JointTransform(joint);
        // Only the first child of a point is switched, matching the one ShowBuildingEffect turns
        // on.
        if (point && point->childCount() > 0) point->GetChild(0)->gameObject()->SetActive(false);
    }
}

void Character::SetEffectState(bool state) {
    const auto i = static_cast<size_t>(Joint::Buff);
    // Reads the joint cache directly and does not fill it, so nothing happens until the Buff joint
    // has been looked up.
    if (!_jointDone[i]) return;
    Engine::Transform* buff = _joints[i].get();
    Engine::Transform* parent = buff ? buff->parent() : nullptr;
    if (!parent) return;
    // Markers are the siblings of the Buff joint, and the joint itself, whose name contains
    // gua_buff anywhere, as in "gua_buff_2".
    for (Engine::Transform* child : parent->children()) {
        Engine::GameObject* go = child->gameObject();
        if (go->name().find("gua_buff") != std::string::npos) go->SetActive(state);
    }
}

// Builds nothing and ignores its arguments. It re-attaches the existing tips to whatever GetModel
// returns, so the new model must be in place by then.
void Character::CreateModel(const Engine::Vector3&, const Engine::Quaternion&) {
    ResetAllBuildingTips();
}

void Character::CreateModel() {
    ResetAllBuildingTips();
}

Engine::Transform* Character::NeedModelTransform() const {
    auto model = GetModel();
    if (!model) throw std::logic_error("character " + std::to_string(_id) + " has no model");
    return model->transform();
}

Engine::GameObject* Character::AddBuildingTips(const std::string& resPath,
                                               Engine::GameObject* canvasGO,
                                               Engine::Camera* gameCamera, Engine::Camera* uiCamera,
                                               const std::string& gua, const std::string& tipsKey,
                                               float height) {
    // Fetched first, so a character without a model throws before any tips are created.
    Engine::Transform* model = NeedModelTransform();
    auto tips = std::make_unique<BuildingTips>();
    tips->SetTipsKey(tipsKey);
    tips->CreateTips(resPath, INIT_POS, INIT_ROT);
    tips->InitTips(canvasGO, gameCamera, uiCamera);
    tips->SetGuaPoint(model, gua);
    tips->SetHeightPercent(height);
    // Keys are not checked for duplicates. With two tips under one key, lookups and ClearTips by
    // key reach the one added first.
    _buildingTipsList.push_back(std::move(tips));
    return _buildingTipsList.back()->TipsObj();
}

Engine::GameObject* Character::ResetBuildingTips(const std::string& resPath,
                                                 Engine::GameObject* canvasGO,
                                                 Engine::Camera* gameCamera,
                                                 Engine::Camera* uiCamera, const std::string& gua,
                                                 const std::string& tipsKey, float height) {
    // The old tips are gone before the new ones are made; if AddBuildingTips throws, the key is
    // left without tips.
    ClearTips(tipsKey);
    return AddBuildingTips(resPath, canvasGO, gameCamera, uiCamera, gua, tipsKey, height);
}

void Character::ClearTips(const std::string& tipsKey) {
    auto it = std::find_if(_buildingTipsList.begin(), _buildingTipsList.end(),
                           [&](const auto& t) { return t->GetTipsKey() == tipsKey; });
    if (it == _buildingTipsList.end()) return;
    // Taken out of the list before Destroy, so the list no longer holds these tips if Destroy
    // leads back into this character.
    auto tips = std::move(*it);
    _buildingTipsList.erase(it);
    tips->Destroy();
}

void Character::ClearTips(Engine::GameObject* go) {
    // A null go matches nothing, not even tips that have no object of their own.
    auto it = std::find_if(_buildingTipsList.begin(), _buildingTipsList.end(),
                           [&](const auto& t) { return go && t->TipsObj() == go; });
    if (it == _buildingTipsList.end()) return;
    auto tips = std::move(*it);
    _buildingTipsList.erase(it);
    tips->Destroy();
}

// The list keeps ownership, so the pointer is good only until these tips are cleared.
BuildingTips* Character::GetBuildingTips(const std::string& tipsKey) const {
    for (const auto& t : _buildingTipsList)
        if (t->GetTipsKey() == tipsKey) return t.get();
    return nullptr;
}

BuildingTips* Character::GetBuildingTips(Engine::GameObject* go) const {
    if (!go) return nullptr;
    for (const auto& t : _buildingTipsList)
        if (t->TipsObj() == go) return t.get();
    return nullptr;
}

Engine::GameObject* Character::FindBuildingTips(const std::string& tipsKey) const {
    BuildingTips* tips = GetBuildingTips(tipsKey);
    return tips ? tips->TipsObj() : nullptr;
}

void Character::SetAllBuildingTipsState(bool state, bool hasAnimate) {
    for (const auto& t : _buildingTipsList) t->Show(state, hasAnimate);
}

void Character::SetBuildingTipsState(Engine::GameObject* go, bool state, bool hasAnimate) {
    if (BuildingTips* tips = GetBuildingTips(go)) tips->Show(state, hasAnimate);
}

void Character::SetBuildingTipsState(const std::string& tipsKey, bool state, bool hasAnimate) {
    if (BuildingTips* tips = GetBuildingTips(tipsKey)) tips->Show(state, hasAnimate);
}

void Character::ResetAllBuildingTips() {
    auto model = GetModel();
    // Without a model the tips are reset with null, where NeedModelTransform would throw.
    Engine::Transform* t = model ? model->transform() : nullptr;
    for (const auto& tips : _buildingTipsList) tips->ResetGuaPoint(t);
}

void Character::ClearAllTips() {
    // The whole list is moved out first, so a call back into this character during Destroy finds
    // no tips left to clear twice.
    auto list = std::move(_buildingTipsList);
    _buildingTipsList.clear();
    for (const auto& tips : list) tips->Destroy();
}

}  // namespace Kiv::B3::Base

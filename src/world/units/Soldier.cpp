/*
 * Runs a soldier through spawning, walking, death and revival on one pooled model. While a tomb
 * stands it takes the model's place as the body, so the material calls, which all find their
 * target through BodyRenderer, act on the tomb instead. Changes to the model's materials are
 * wrapped in a release and a rebuild of the crowd cache, tracked by one flag. Init builds the
 * model from the stored path, so the path comes first, and InitNavMeshAgent comes after Init
 * because it reads the model's height.
 */
#include "world/units/Soldier.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/assets/AssetType.h"
#include "engine/assets/Texture2D.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/physics/NavMeshPath.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"
#include "util/Util.h"
#include "world/HerdAnimationMgr.h"
#include "world/units/UnitUtil.h"

namespace Kiv::B3::Base {

// The parent type goes in first; the static guard makes later calls do nothing.
void Soldier::RegisterTypes() {
    Character::RegisterTypes();
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<Soldier, Character>("Kiv.B3.Base.Soldier");
        return true;
    }();
    (void)done;
}

void Soldier::Init(int32_t id) {
    Character::Init(id);
    CreateModel(Engine::Vector3(0, 0, 0), Engine::Quaternion::identity());
    _navPath = std::make_shared<Engine::NavMeshPath>();
}

// A failed spawn throws before any field is touched.
void Soldier::CreateModel(const Engine::Vector3& localPosition,
                          const Engine::Quaternion& localRotation) {
    auto model = UnitUtil::Resources().SpawnGameObject(_modelPath, INIT_POS, INIT_ROT, true);
    if (!model)
        throw std::runtime_error("soldier " + std::to_string(_id) + ": no model " + _modelPath);
    UnitUtil::Place(*model, transform(), localPosition, localRotation);
    // This name is the key under which the body's materials are listed and later matched, so it is
    // settled before anything can save them.
    model->set_name(Util::GetAdjustPrefabName(model->name()));
    _model = model;
    _cc = Engine::WeakRef<Engine::CapsuleCollider>(
        model->GetComponentInChildren<Engine::CapsuleCollider>(true));
    _instancing = Engine::WeakRef<HerdAnimation>(model->GetComponent<HerdAnimation>());
    // The model's player registered its caches when it was prepared (or will): one reference.
    _instancingHeld = true;
    InitGua(model->transform());
    InitAnimationPlayer();
    Character::CreateModel(localPosition, localRotation);
}

// Clearing the flag along with the model makes a later cache release do nothing until CreateModel
// sets it again.
void Soldier::ReleaseModel() {
    RemoveRenderAnimate();
    if (!_model) return;
    ResourceManager::GiveBack(_model);
    _model.reset();
    _instancing = nullptr;
    _instancingHeld = false;
}

// Paired by the flag, so that a release never hits a reference this soldier no longer holds
// (another soldier of the same model may share the cache) and a rebuild never adds a second.
void Soldier::ReleaseInstancingCache() const {
    // The tomb's materials are not the crowd player's.
    if (_tomb || !_instancingHeld) return;
    _instancingHeld = false;
    // The first level only: the rebuild registers nothing else.
    if (HerdAnimation* herd = _instancing.get())
        HerdAnimationMgr::Instance()->DelFirstLodMeshVertex(herd, "");
}

// A release and rebuild pair takes the flag from true to false and back to true. A second call of
// either kind in a row returns at once.
void Soldier::RebuildInstancingCache() const {
    if (_tomb || _instancingHeld) return;
    _instancingHeld = true;
    if (HerdAnimation* herd = _instancing.get()) herd->UpdateMeshVertexWhenChangeMaterial();
}

// The local pose is read while the old model is still held; after ReleaseModel there is nothing to
// read it from.
void Soldier::ChangeModel(const std::string& path) {
    _modelPath = path;
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    UnitUtil::LocalPose(_model.get(), position, rotation);
    ReleaseModel();
    CreateModel(position, rotation);
}

void Soldier::ShowModel(bool show) {
    if (_model) _model->SetActive(show);
}

// The new tomb is spawned before the old one is released, so a failed load leaves the old one
// standing. The position is set in world space: a soldier at (4, 1, 7) with y 0.2 gets its tomb at
// (4, 0.2, 7).
void Soldier::ShowTomb(float y, const std::string& path) {
    auto tomb = UnitUtil::Resources().SpawnGameObject(path, INIT_POS, INIT_ROT, true);
    if (!tomb) throw std::runtime_error("soldier " + std::to_string(_id) + ": no tomb " + path);
    ReleaseTomb();
    tomb->transform()->SetParent(transform(), true);
    const Engine::Vector3 at = transform()->position();
    tomb->transform()->set_position({at.x, y, at.z});
    tomb->transform()->set_rotation(Engine::Quaternion::identity());
    _tomb = tomb;
}

void Soldier::ReleaseTomb() {
    ResourceManager::GiveBack(_tomb);
    _tomb.reset();
}

Engine::NavMeshAgent* Soldier::NeedAgent() const {
    return UnitUtil::NeedAgent(_navMeshAgent.get(), "soldier", _id);
}

void Soldier::InitNavMeshAgent(int32_t value) {
    Engine::NavMeshAgent* agent = UnitUtil::SetUpAgent(*gameObject(), _speed, GetHeight(), value);
    // The agent does not cross off-mesh links by itself, but it does look for a new path when its
    // current one becomes invalid.
    agent->autoTraverseOffMeshLink = false;
    agent->autoRepath = true;
    _navMeshAgent = Engine::WeakRef<Engine::NavMeshAgent>(agent);
}

// SetEnableNavMeshAgent throws without an agent, so the base call below never receives a null one.
void Soldier::Goto(const Engine::Vector3& dest, float range) {
    SetEnableNavMeshAgent(true);
    ObjectBase::Goto(_navMeshAgent.get(), dest, range);
    PlayRunAnimation();
}

void Soldier::SetEnableNavMeshAgent(bool isEnable) {
    NeedAgent()->set_enabled(isEnable);
}

void Soldier::SetSpeed(float speed) {
    UnitUtil::SetSpeed(_navMeshAgent.get(), _speed, speed);
}

float Soldier::GetRunAnimationSpeed() const {
    return UnitUtil::RunAnimationSpeed(_navMeshAgent.get());
}

// The collider's radius, not its diameter, is the width, and GetLength returns the same value.
float Soldier::GetWidth() const {
    return UnitUtil::NeedCollider(_cc.get(), "soldier", _id).radius;
}

float Soldier::GetHeight() const {
    return UnitUtil::NeedCollider(_cc.get(), "soldier", _id).height;
}

void Soldier::Update() {
    Character::Update();
    ChackUpdateScale();
    CheckRefindPath(_navMeshAgent.get());
}

// The key tells the two bodies apart: the soldier's object name for the tomb, the model's name
// otherwise. On the model, inactive children are searched too, so a hidden one still answers, and
// a skinned renderer is preferred to a plain one.
Engine::Renderer* Soldier::BodyRenderer(std::string& key) const {
    if (_tomb) {
        key = gameObject()->name();
        // Active ones only: the hidden model is skipped, the tomb is found.
        return gameObject()->GetComponentInChildren<Engine::MeshRenderer>().get();
    }
    if (!_model) return nullptr;
    key = _model->name();
    if (auto skinned = _model->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true))
        return skinned.get();
    return _model->GetComponentInChildren<Engine::MeshRenderer>(true).get();
}

// Without a renderer the result is an empty map, not an empty optional.
std::optional<Character::MaterialMap> Soldier::GetMaterials() const {
    MaterialMap out;
    std::string key;
    Engine::Renderer* r = BodyRenderer(key);
    if (!r) return out;
    // The renderer's own copies, so that colour changes never touch the shared assets. Making
    // them changes the model's materials, so the crowd cache moves with them.
    ReleaseInstancingCache();
    out.emplace_back(key, r->materials());
    RebuildInstancingCache();
    return out;
}

// The texture is kept in a field so that it stays referenced while the materials use it.
void Soldier::SetModelMainTex(const std::string& texturePath) {
    _modelMainTex = std::dynamic_pointer_cast<Engine::Texture2D>(
        UnitUtil::Resources().SpawnRawResources(texturePath, Engine::AssetTypes::Texture2D()));
    if (!_modelMainTex) return;
    bool changed = false;
    if (auto map = GetMaterials()) {
        for (const auto& [name, mats] : *map) {
            for (const auto& mat : mats) {
                if (!mat || !mat->HasProperty("_MainTex")) continue;
                mat->set_mainTexture(_modelMainTex);
                changed = true;
            }
        }
    }
    // Reported once after the loop: with three materials of which one lacks the property, two are
    // changed and one call is made.
    if (changed) OnModelMaterialChange();
}

void Soldier::ChangeMaterialsUseOldMainTexture(const std::string& matPath) {
    SaveOriginBodyMaterials();
    RecoverAllBodyMaterial();
    auto loaded = GetMaterial(matPath);
    if (!loaded)
        throw std::runtime_error("soldier " + std::to_string(_id) + ": no material " + matPath);
    std::string key;
    Engine::Renderer* r = BodyRenderer(key);
    if (!r) {
        // The loaded material is given back before throwing, as no later step would do it.
        UnitUtil::Resources().DespawnRawResources(loaded);
        throw std::runtime_error("soldier " + std::to_string(_id) + " has no body renderer");
    }
    // Read before the replacement, since the renderer then no longer holds the original and its
    // texture could not be carried over.
    const auto first = r->sharedMaterial();
    ReleaseInstancingCache();
    // The copy is the renderer's own: a later GetMaterials keeps it, and with it the cache key.
    r->sharedMaterials = {loaded};
    const auto& copy = r->materials().front();
    if (first) copy->set_mainTexture(first->mainTexture());
    UnitUtil::Resources().DespawnRawResources(loaded);
    RebuildInstancingCache();
}

// Only the list saved under the current body's key is put back, so materials saved for the model
// are not laid on a tomb.
void Soldier::RecoverAllBodyMaterial() {
    if (_originBodyMaterials.empty()) return;
    std::string key;
    Engine::Renderer* r = BodyRenderer(key);
    if (!r) return;
    for (const auto& [name, saved] : _originBodyMaterials) {
        if (name != key) continue;
        ReleaseInstancingCache();
        r->sharedMaterials = saved;
        RebuildInstancingCache();
        return;
    }
}

// The model is hidden rather than returned to the pool, so OnRebirth can show the same one again.
void Soldier::OnDead() {
    DestroyHpBar();
    DestroyShadow();
    ShowModel(false);
}

// Once the tomb is gone, BodyRenderer answers with the model again.
void Soldier::OnRebirth() {
    ShowModel(true);
    ReleaseTomb();
}

// The originals go back first, while the model is still held; otherwise the pool would receive it
// with swapped materials.
void Soldier::Destroy() {
    RecoverAllBodyMaterial();
    ReleaseModel();
    if (_attachObject && !_attachObject->IsDestroyed()) Engine::Destroy(_attachObject);
    _attachObject.reset();
    ReleaseTomb();
    Character::Destroy();
}

}  // namespace Kiv::B3::Base

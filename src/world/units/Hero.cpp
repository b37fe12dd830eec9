/*
 * Builds a battle hero's model out of its part paths, swaps and restores its body materials,
 * refills its mana and drives its navigation agent. The path list decides how CreateModel builds
 * and which material calls have an effect. Model, collider and agent are kept as separate
 * references: CreateModel fills the first two, InitNavMeshAgent the third, and calls that cannot
 * work without one go through a Need helper. Every rebuild and the final teardown put the original
 * materials back while the old model is still held, then return it to the pool.
 */
#include "world/units/Hero.h"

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
#include "view/CombineMesh.h"
#include "world/FightTime.h"
#include "world/ui/HeadInfoBar.h"
#include "world/units/UnitUtil.h"

namespace Kiv::B3::Base {

namespace {

// Looks at direct children only and takes the first whose name contains the text, so
// "render_mesh_1" also counts; null when none does.
Engine::Transform* RenderMeshOf(Engine::GameObject& model) {
    for (Engine::Transform* child : model.transform()->children())
        if (child->gameObject()->name().find(Hero::kRenderMesh) != std::string::npos) return child;
    return nullptr;
}

}  // namespace

// The base is registered first because the entry names it as parent. The static initialiser runs
// once, so repeated calls add no second entry.
void Hero::RegisterTypes() {
    Character::RegisterTypes();
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<Hero, Character>("Kiv.B3.Base.Hero");
        return true;
    }();
    (void)done;
}

// The paths must have been added with InitAssetPath before this, since the model is built here at
// once.
void Hero::Init(int32_t id) {
    Character::Init(id);
    CreateModel(Engine::Vector3(0, 0, 0), Engine::Quaternion::identity());
}

// The number of paths picks the branch: three or two are merged, one is spawned as it is. With
// none, or more than three, it logs a warning and returns with _model unset, so NeedModel throws
// afterwards.
void Hero::CreateModel(const Engine::Vector3& localPosition,
                       const Engine::Quaternion& localRotation) {
    std::shared_ptr<Engine::GameObject> model;
    const auto& p = _modelPaths;
    switch (p.size()) {
        case 3:
            model = CombineMesh::Create(p[0], p[1], p[2], INIT_POS, INIT_ROT);
            break;
        case 2:
            model = CombineMesh::Create(p[0], p[1], "", INIT_POS, INIT_ROT);
            break;
        case 1:
            model = UnitUtil::Resources().SpawnGameObject(p[0], INIT_POS, INIT_ROT);
            break;
        default:
            Debugger::LogWarning("模型配置错误");
            return;
    }
    // Reading p[0] is valid here, as the default branch has already returned for an empty list.
    if (!model) throw std::runtime_error("hero " + std::to_string(_id) + ": no model " + p[0]);
    // A one-part model has no merged renderer to prepare.
    if (_showOutLine && model->transform()->Find(kRenderMesh))
        CombineMesh::ChangeCombineMeshMaterialProperty(model.get());
    UnitUtil::Place(*model, transform(), localPosition, localRotation);
    _model = model;
    // Cached for GetWidth and GetHeight, and found anew for each model because the collider
    // belongs to it.
    _cc = Engine::WeakRef<Engine::CapsuleCollider>(
        model->GetComponentInChildren<Engine::CapsuleCollider>(true));
    InitGua(model->transform());
    InitAnimationPlayer();
    ResetAllBuildingTips();
}

// The collider reference is dropped by hand: a pooled model stays alive, so the weak reference
// would not expire and could answer for a model in use elsewhere.
void Hero::ReleaseModel() {
    RemoveRenderAnimate();
    _cc = nullptr;
    ResourceManager::GiveBack(_model);
    _model.reset();
}

// The list has three entries afterwards whatever the arguments, so Metamorphose on a one-path hero
// also takes the three-part branch. The pose has to be read before ReleaseModel resets the model.
void Hero::ChangeModel(const std::string& p1, const std::string& p2, const std::string& p3) {
    RecoverAllBodyMaterial();
    ClearSaveOriginBodyMaterials();
    _modelPaths = {p1, p2, p3};
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    UnitUtil::LocalPose(_model.get(), position, rotation);
    ReleaseModel();
    CreateModel(position, rotation);
    SaveOriginBodyMaterials();
}

Engine::GameObject& Hero::NeedModel() const {
    if (!_model) throw std::logic_error("hero " + std::to_string(_id) + " has no model");
    return *_model;
}

// Each slot needs its own copy because one material can carry only one main texture. With one or
// two paths the body merely gets its originals back.
void Hero::ChangeMaterialsUseOldMainTexture(const std::string& matPath) {
    RecoverAllBodyMaterial();
    auto loaded = GetMaterial(matPath);
    if (!loaded)
        throw std::runtime_error("hero " + std::to_string(_id) + ": no material " + matPath);
    if (_modelPaths.size() == 3) {
        Engine::GameObject& model = NeedModel();
        for (int slot = 0; slot < 3; ++slot) {
            auto own = CombineMesh::GetBodyMaterial(&model, slot);
            if (!own) continue;
            auto copy = Engine::Renderer::CopyOf(*loaded);
            copy->set_mainTexture(own->mainTexture());
            CombineMesh::ChangeIndexMaterial(&model, slot, copy);
        }
    }
    // The slots hold copies, so the loaded material can be returned; this is skipped when no
    // manager exists.
    if (ResourceManager* resources = ResourceManager::Instance())
        resources->DespawnRawResources(loaded);
}

// The originals are saved before the swap, so that RecoverBodyMaterial has something to put back.
void Hero::ChangeBodyMaterial(int32_t index, const std::string& matPath) {
    SaveOriginBodyMaterials();
    CombineMesh::ChangeIndexMaterial(&NeedModel(), index, matPath);
}

void Hero::RecoverBodyMaterial(int32_t index) {
    const auto saved = GetSaveOriginBodyMaterial(index);
    if (!saved) {
        Debugger::LogWarning("当前没有保存的mat恢复" + std::to_string(index));
        return;
    }
    Engine::GameObject& model = NeedModel();
    // All saved entries go into the same slot in turn, so the last one stays; whatever each call
    // displaces is released.
    for (const auto& mat : *saved)
        ReleaseMaterials(CombineMesh::ChangeIndexMaterial(&model, index, mat));
}

// Saved lists of 3 and 1 materials give a longest of 3, so slots 0, 1 and 2 are recovered; with
// nothing saved the loop does not run.
void Hero::RecoverAllBodyMaterial() {
    SaveOriginBodyMaterials();
    size_t longest = 0;
    for (const auto& [name, list] : GetSaveOriginBodyMaterialsArray())
        longest = std::max(longest, list.size());
    for (size_t i = 0; i < longest; ++i) RecoverBodyMaterial(static_cast<int32_t>(i));
}

// No model or a single path gives an empty map, not an empty optional. A merged model without a
// skinned renderer still gets an entry, with an empty list.
std::optional<Character::MaterialMap> Hero::GetMaterials() const {
    MaterialMap out;
    if (!_model || _modelPaths.size() == 1) return out;
    Engine::Transform* mesh = _model->transform()->Find(kRenderMesh);
    auto renderer =
        mesh ? mesh->gameObject()->GetComponent<Engine::SkinnedMeshRenderer>() : nullptr;
    out.emplace_back(_model->name(), renderer ? renderer->materials() : MaterialList{});
    return out;
}

Engine::Transform* Hero::GetMeshTransform() {
    return _model ? RenderMeshOf(*_model) : nullptr;
}

// 30 mana of 120 fills 0.25 of the bar; the check also avoids a division by zero.
float Hero::MpFill() const {
    return _maxMp > 0 ? _curMp / _maxMp : 0;
}

void Hero::SetCurMp(float v) {
    _curMp = v;
    SetMpPercent(MpFill());
}

void Hero::SetMaxMp(float v) {
    _maxMp = v;
    SetMpPercent(MpFill());
}

void Hero::SetSelectHero(bool select) {
    if (HeadInfoBar* bar = headInfoBar()) bar->SelectHero(select);
}

void Hero::SetArtifact(const std::string& path, int32_t quality, int32_t star,
                       const std::string& starIconPath) {
    SetTopUIActive(true);
    if (HeadInfoBar* bar = headInfoBar()) bar->SetArtifactBar(path, quality, star, starIconPath);
}

// Used where a missing agent must stop the call; the speed methods pass the agent on unchecked
// instead.
Engine::NavMeshAgent* Hero::NeedAgent() const {
    return UnitUtil::NeedAgent(_navMeshAgent.get(), "hero", _id);
}

// Needs the model first, because the agent's height is read from the model's collider.
void Hero::InitNavMeshAgent(int32_t value) {
    _navMeshAgent = Engine::WeakRef<Engine::NavMeshAgent>(
        UnitUtil::SetUpAgent(*gameObject(), _speed, GetHeight(), value));
}

void Hero::SetEnableNavMeshAgent(bool isEnable) {
    NeedAgent()->set_enabled(isEnable);
}

void Hero::SetSpeed(float speed) {
    UnitUtil::SetSpeed(_navMeshAgent.get(), _speed, speed);
}

float Hero::GetRunAnimationSpeed() const {
    return UnitUtil::RunAnimationSpeed(_navMeshAgent.get());
}

// Enabling comes first and goes through NeedAgent, so a hero without an agent fails here before
// any path or animation starts.
void Hero::Goto(const Engine::Vector3& dest, float range) {
    SetEnableNavMeshAgent(true);
    ObjectBase::Goto(_navMeshAgent.get(), dest, range);
    PlayRunAnimation();
}

void Hero::ShowModel(bool show) {
    if (_model) _model->SetActive(show);
}

float Hero::GetWidth() const {
    return UnitUtil::NeedCollider(_cc.get(), "hero", _id).radius;
}

float Hero::GetHeight() const {
    return UnitUtil::NeedCollider(_cc.get(), "hero", _id).height;
}

void Hero::Update() {
    Character::Update();
    ChackUpdateScale();
    if (_autoAddMp && _curMp != _maxMp) {
        // The cap assigns the maximum itself, so the exact comparison above ends the refill: 98 of
        // 100 with 5 to add becomes 100, not 103.
        _curMp = std::min(_curMp + _mpSpeed * FightTime::deltaTime(), _maxMp);
        SetMpPercent(MpFill());
    }
    CheckRefindPath(_navMeshAgent.get());
}

void Hero::Destroy() {
    RecoverAllBodyMaterial();
    // The attachment may already have been destroyed elsewhere, hence the check before destroying
    // it.
    if (_attachObject && !_attachObject->IsDestroyed()) Engine::Destroy(_attachObject);
    _attachObject.reset();
    // The shell goes back to the pool: its model must not come with it into the next hero.
    ReleaseModel();
    Character::Destroy();
}

}  // namespace Kiv::B3::Base

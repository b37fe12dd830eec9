/*
 * Runs a wall cell on a pooled model: shows and hides its link pieces, turns its body, gives the
 * links navigation obstacles and swaps shadow modes and materials. Link pieces are found by name
 * among the model's direct children on every call, so no list of them can go stale when the model
 * changes. Each change to the model is recorded with its earlier value before it is made.
 * OnReleaseBaseModel plays those records back, so a new kind of change needs both a record and a
 * matching restore there.
 */
#include "world/building/WallBuilding.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/NavMeshObstacle.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "util/Util.h"
#include "view/MeshBatchManager.h"
#include "world/AnimationPlayer.h"

namespace Kiv::B3::Base {

namespace {

constexpr const char* kModelGone = "Model 被删除了";
constexpr const char* kNotFound = "{0}没找到";

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

void WallBuilding::Awake() {
    Building::Awake();
    // Comes after the base Awake, so the component ends up disabled whatever the base did with the
    // flag.
    set_enabled(false);
}

void WallBuilding::InitAnimationPlayer() {
    Building::InitAnimationPlayer();
    // The base call may leave no player, hence the check.
    if (_animationPlayer) _animationPlayer->set_enabled(false);
}

void WallBuilding::SetLinkActive(const std::string& linkName, bool state) {
    auto model = GetModel();
    if (!model) {
        Debugger::LogWarning(kModelGone);
        return;
    }
    Engine::Transform* link = model->transform()->Find(linkName);
    if (!link || !link->gameObject()) {
        Debugger::LogWarning(kNotFound, linkName);
        return;
    }
    // Remembered, so that the pooled model goes back with its links as the template had them.
    SetNodeActive(*link->gameObject(), state);
}

void WallBuilding::Rotateto(const Engine::Quaternion& rot) {
    auto model = GetModel();
    if (!model) return;
    const std::string name = Util::GetAdjustPrefabName(model->name());
    Engine::Transform* body = model->transform()->Find(name);
    if (!body) {
        Debugger::LogWarning(kNotFound, name);
        return;
    }
    // The local rotation is saved although a world rotation is set: a local value is still right
    // after the pooled model is placed under another parent. Only the first turn is recorded, so
    // later turns do not overwrite the template's value.
    RememberOnce(_bodyRotations, body, [&] { return body->localRotation(); });
    body->set_rotation(rot);
}

std::vector<Engine::Transform*> WallBuilding::Links(bool visibleOnly) const {
    std::vector<Engine::Transform*> out;
    auto model = GetModel();
    if (!model) {
        Debugger::LogWarning(kModelGone);
        return out;
    }
    for (Engine::Transform* child : model->transform()->children()) {
        Engine::GameObject* go = child ? child->gameObject() : nullptr;
        // The match is a case-sensitive substring test on direct children; a "link" object nested
        // deeper is not found.
        if (!go || !Contains(go->name(), "link")) continue;
        // Tests the piece's own flag, so a link still counts as visible while a parent is
        // inactive.
        if (visibleOnly && !go->activeSelf()) continue;
        out.push_back(child);
    }
    return out;
}

std::vector<Engine::Transform*> WallBuilding::VisibleLink() const {
    return Links(true);
}

std::vector<Engine::Transform*> WallBuilding::GetAllLinks() const {
    return Links(false);
}

std::vector<Engine::Vector3> WallBuilding::GetRotateBottomsEdgePos(
    const Engine::Vector3& pos) const {
    const float w = GetBottomWidth() / 2;
    const float h = GetBottomHeight() / 2;
    // The half height goes along x and the half width along z, which is the quarter turn. With
    // width 4, height 2 and pos (10, 0, 20), the corners are (9, 0, 22), (11, 0, 22), (11, 0, 18)
    // and (9, 0, 18).
    return {{pos.x - h, pos.y, pos.z + w},
            {pos.x + h, pos.y, pos.z + w},
            {pos.x + h, pos.y, pos.z - w},
            {pos.x - h, pos.y, pos.z - w}};
}

std::vector<Engine::Vector3> WallBuilding::GetLinkEdgePos() const {
    std::vector<Engine::Vector3> out;
    for (Engine::Transform* link : VisibleLink()) {
        const Engine::Vector3 p = link->position();
        // A piece named "link_two" takes the turned corners, one named "link_one" the plain ones.
        const auto corners = Contains(link->gameObject()->name(), "two")
                                 ? GetRotateBottomsEdgePos(p)
                                 : GetBottomsEdgePos(p);
        out.insert(out.end(), corners.begin(), corners.end());
    }
    return out;
}

void WallBuilding::InitLinkObstacle() {
    for (Engine::Transform* link : GetAllLinks()) {
        Engine::GameObject* go = link->gameObject();
        // Makes repeated calls harmless, and keeps obstacles that were already on the piece out of
        // `_linkObstacles`, so the release does not destroy them.
        if (go->GetComponent<Engine::NavMeshObstacle>()) continue;
        auto box = go->GetComponent<Engine::BoxCollider>();
        auto obstacle = go->AddComponent<Engine::NavMeshObstacle>();
        obstacle->shape = Engine::NavMeshObstacleShape::Box;
        obstacle->center = {0, 0.5f, 0};
        obstacle->size = box ? box->size : kDefaultLinkObstacleSize;
        obstacle->carving = true;
        _linkObstacles.emplace_back(obstacle);
    }
}

std::vector<std::shared_ptr<Engine::Renderer>> WallBuilding::BodyRenderers() const {
    std::vector<std::shared_ptr<Engine::Renderer>> mesh, skinned;
    for (auto& r : gameObject()->GetComponentsInChildren<Engine::Renderer>()) {
        if (dynamic_cast<Engine::SkinnedMeshRenderer*>(r.get()))
            skinned.push_back(r);
        else
            mesh.push_back(r);
    }
    // The two kinds are never mixed: one renderer that is not skinned is enough to leave all
    // skinned ones out.
    return mesh.empty() ? skinned : mesh;
}

void WallBuilding::SetCastShadow(int32_t castingMode) {
    for (auto& r : gameObject()->GetComponentsInChildren<Engine::Renderer>()) {
        RememberOnce(_castModes, r.get(), [&] { return r->shadowCastingMode; });
        r->shadowCastingMode = static_cast<Engine::ShadowCastingMode>(castingMode);
    }
}

void WallBuilding::ChangeMaterialsUseOldMainTexture(const std::string& matPath) {
    // Loaded first: a path that gives no material leaves the renderers as they are.
    auto loaded = LoadSwapMaterial(matPath, "wall");
    if (!loaded) return;
    // The store is filled and the body recovered before GetMaterials is read, so that `list` is
    // gathered from the model's own materials and not from an earlier swap.
    SaveOriginBodyMaterials();
    RecoverAllBodyMaterial();
    MaterialList list;
    if (const auto map = GetMaterials())
        for (const auto& [name, materials] : *map)
            list.insert(list.end(), materials.begin(), materials.end());
    auto model = GetModel();
    MeshBatchManager* batch = MeshBatchManager::Instance();
    // The model leaves the batch before its materials change and joins again afterwards, so the
    // batch is rebuilt from the new materials.
    if (batch) batch->DelBatch(model.get());
    // Each renderer its own copy: it keeps its own texture and light map.
    for (auto& r : BodyRenderers()) {
        // Must come before the swap on the next line, which changes the very list being saved.
        RememberOnce(_swappedMaterials, r.get(), [&] { return r->sharedMaterials; });
        PutSwapCopyFirst(*r, *loaded, list);
    }
    if (batch) batch->AddBatch(model.get(), _layer);
    if (ResourceManager* rm = ResourceManager::Instance()) rm->DespawnRawResources(loaded);
}

void WallBuilding::OnReleaseBaseModel() {
    // Weak references may have gone null if a node was destroyed meanwhile; such entries are
    // skipped here and in the loops below. Each list is then cleared, so the next model starts
    // with no records.
    for (const auto& o : _linkObstacles)
        if (Engine::NavMeshObstacle* obstacle = o.get()) Engine::DestroyImmediate(obstacle);
    _linkObstacles.clear();
    for (const auto& [body, rot] : _bodyRotations)
        if (Engine::Transform* t = body.get()) t->set_localRotation(rot);
    _bodyRotations.clear();
    for (const auto& [renderer, mode] : _castModes)
        if (Engine::Renderer* r = renderer.get()) r->shadowCastingMode = mode;
    _castModes.clear();
    for (const auto& [renderer, materials] : _swappedMaterials)
        if (Engine::Renderer* r = renderer.get()) r->sharedMaterials = materials;
    _swappedMaterials.clear();
    // Last, because the restores above need the model still attached to this piece.
    Building::OnReleaseBaseModel();
}

}  // namespace Kiv::B3::Base

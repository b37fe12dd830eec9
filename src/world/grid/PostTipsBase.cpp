/*
 * Gives ground overlays their common parts: the object with its mesh and renderer, a material
 * loaded on demand, and helpers that build quads. InitGameObject adopts the bottom object and has
 * to run before InitPostTipsData can place it. A quad is built by AddQuad, SetUVs and SetTrangles,
 * which append to separate lists and must be called equally often to stay in step; SetMeshData
 * then moves the lists into a mesh. The page corners pass through uvData, one static buffer.
 */
#include "world/grid/PostTipsBase.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/AssertionException.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "world/grid/BuildingLateTips.h"
#include "world/grid/BuildingRuins.h"
#include "world/grid/NewCanPostTipsArea.h"
#include "world/grid/ScenePostTips.h"

namespace Kiv {

PostTipsBase::Corners PostTipsBase::uvData{};

void PostTipsBase::RegisterTypes() {
    // The local static runs the lambda once, however often this is called. Each overlay type is
    // listed after the overlay type it derives from.
    static const bool done = [] {
        auto& r = Engine::TypeRegistry::Get();
        r.Register<PostTipsBase, Engine::Behaviour>("Kiv.PostTipsBase");
        r.Register<ScenePostTips, PostTipsBase>("Kiv.ScenePostTips");
        r.Register<BuildingLateTips, ScenePostTips>("Kiv.BuildingLateTips");
        r.Register<BuildingRuins, PostTipsBase>("Kiv.BuildingRuins");
        r.Register<PostTipsArea, Engine::Behaviour>("Kiv.PostTipsArea");
        r.Register<NewCanPostTipsArea, PostTipsArea>("Kiv.NewCanPostTipsArea");
        return true;
    }();
    (void)done;
}

// With 64 pages the side is 8 and a page spans 0.125. Page 10 falls in row 2, column 2, so it
// covers 0.125 to 0.25 on both axes. Index 0 becomes 64, row 8 and column 8, ending at 1 on both.
const PostTipsBase::Corners& PostTipsBase::GetUvPoints(int32_t pageCount, int32_t index) {
    if (index == 0) index = pageCount;
    const float r = std::sqrt(static_cast<float>(pageCount));
    // The root of a negative count is NaN, and converting that to an integer is undefined; it
    // becomes 0 and takes the branch below, as a count of 0 does.
    const int32_t s = std::isfinite(r) ? static_cast<int32_t>(r) : 0;
    if (s < 1) {
        // No atlas of that many pages: no page to point at.
        Debugger::LogWarning("{0}不能被开平方", pageCount);
        uvData.fill(Engine::Vector2(0, 0));
        return uvData;
    }
    if (r != static_cast<float>(s)) Debugger::LogWarning("{0}不能被开平方", pageCount);
    const float row = std::ceil(static_cast<float>(index) / static_cast<float>(s));
    int32_t col = index % s;
    // The last page of a row divides evenly: page 16 of 64 leaves 0 and belongs in column 8, while
    // the ceiling above already puts it in row 2.
    if (col == 0) col = s;
    const float e = 1.0f / r;
    const float right = e * static_cast<float>(col);
    const float top = e * row;
    const float left = right - e;
    const float bottom = top - e;
    // Bottom left, top left, top right, bottom right: the same order in which AddQuad pushes its
    // vertices. Changing one without the other would turn or mirror the page on the quad.
    uvData[0] = {left, bottom};
    uvData[1] = {left, top};
    uvData[2] = {right, top};
    uvData[3] = {right, bottom};
    return uvData;
}

PostTipsBase::GameObjectPtr PostTipsBase::CreateNewGameObject(const std::string& name) {
    return Engine::GameObject::Create(name);
}

PostTipsBase::GameObjectPtr PostTipsBase::CreateBottomQuad(const std::string& name,
                                                           const std::string& path) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        Debugger::LogError("PostTipsBase.CreateBottomQuad - no resource manager for {0}", path);
        return nullptr;
    }
    auto go = resources->SpawnGameObject(path);
    if (go) go->set_name(name);
    return go;
}

void PostTipsBase::SetMeshData(Engine::MeshFilter* holder,
                               const std::vector<Engine::Vector3>& vertices,
                               const std::vector<Engine::Vector2>& uvs,
                               const std::vector<int32_t>& triangles) {
    if (!holder) return;
    if (!holder->sharedMesh) holder->sharedMesh = std::make_shared<Engine::Mesh>();
    Engine::Mesh& mesh = *holder->sharedMesh;
    // Emptied first so that no old triangle can point past a shorter vertex list; the new
    // triangles go in last, once the vertices they index exist.
    mesh.Clear();
    mesh.vertices = vertices;
    mesh.uv = uvs;
    mesh.SetTriangles(triangles);
}

// Expects a non-null object; the callers here check theirs or have just created it.
void PostTipsBase::InitMesh(Engine::GameObject* obj, MeshFilterPtr& meshFilter,
                            MeshRendererPtr& renderer, bool receiveShadow, bool shadowCasting) {
    meshFilter = obj->GetComponent<Engine::MeshFilter>();
    if (!meshFilter) meshFilter = obj->AddComponent<Engine::MeshFilter>();
    renderer = obj->GetComponent<Engine::MeshRenderer>();
    if (!renderer) renderer = obj->AddComponent<Engine::MeshRenderer>();
    renderer->receiveShadows = receiveShadow;
    // Passing true leaves the renderer's present mode alone rather than switching shadows on.
    if (!shadowCasting) renderer->shadowCastingMode = Engine::ShadowCastingMode::Off;
    // A mesh of its own, because SetMeshData rewrites sharedMesh in place and would otherwise
    // change every object that shares the template's mesh.
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->set_name("PostTipsBase");
    meshFilter->sharedMesh = mesh;
}

std::tuple<PostTipsBase::GameObjectPtr, PostTipsBase::MeshFilterPtr, PostTipsBase::MeshRendererPtr>
PostTipsBase::CreateChildMaterial(const std::string& childMaterialPath, const std::string& name,
                                  const Engine::Vector3& pos, bool receiveShadow,
                                  bool shadowCasting) {
    auto child = Engine::GameObject::Create(name);
    // The new object becomes a sibling of the bottom object, not its child. Without a live bottom
    // object it gets no parent.
    Engine::Transform* parent = Alive(bottomObj) ? bottomObj->transform()->parent() : nullptr;
    child->transform()->SetParent(parent, false);
    child->transform()->set_localPosition(pos);
    child->transform()->SetAsFirstSibling();
    MeshFilterPtr holder;
    MeshRendererPtr renderer;
    InitMesh(child.get(), holder, renderer, receiveShadow, shadowCasting);
    std::shared_ptr<Engine::Material> childMaterial;
    // Asked for as any asset, so that an asset of another type gives no material.
    if (ResourceManager* resources = ResourceManager::Instance())
        childMaterial = std::dynamic_pointer_cast<Engine::Material>(
            resources->SpawnRawResources(childMaterialPath));
    // Set even when null, so a missing asset still yields a usable object and mesh, just without a
    // material.
    renderer->set_sharedMaterial(childMaterial);
    return {child, holder, renderer};
}

void PostTipsBase::UpdateDataToMesh() {
    Debugger::LogWarning("Not override UpdateDataToMesh");
}

// The loaded material is kept until it is destroyed, so a path set in the meantime takes effect
// only at the next load.
std::shared_ptr<Engine::Material> PostTipsBase::GetMaterial() {
    if (material && !material->IsDestroyed()) return material;
    if (materialPath.empty()) return nullptr;  // no material named yet
    if (ResourceManager* resources = ResourceManager::Instance())
        material = std::dynamic_pointer_cast<Engine::Material>(
            resources->SpawnRawResources(materialPath, Engine::Material::StaticType()));
    return material;
}

// Passing false keeps local values when the parent changes; rotation and scale are then reset, but
// the local position is left as it was.
void PostTipsBase::SetPostTipsTransfrom(Engine::GameObject* parent) {
    Engine::Transform* own = transform();
    own->SetParent(parent ? parent->transform() : nullptr, false);
    own->set_localRotation(Engine::Quaternion::identity());
    own->set_localScale(Engine::Vector3(1, 1, 1));
}

void PostTipsBase::InitPostTipsData(Engine::GameObject* parent, float posX, float posZ) {
    // Happens before the check, so without a bottom object the overlay is still attached to its
    // parent, only not placed.
    SetPostTipsTransfrom(parent);
    if (!Alive(bottomObj)) {
        Debugger::LogError("PostTipsBase.InitPostTipsData - no bottom object");
        return;
    }
    bottomObj->transform()->set_localPosition({posX, GetPostTipsHeight(), posZ});
    if (bottomRenderer) bottomRenderer->set_sharedMaterial(GetMaterial());
}

void PostTipsBase::InitGameObject(const GameObjectPtr& bottom, bool receiveShadow,
                                  bool shadowCasting) {
    // The grid is chosen before the bottom object is checked, so it stays set even when the
    // exception below is thrown.
    InitPostMapData();
    if (!Alive(bottom)) {
        Engine::Debug::LogAssertion("PostTipsBase.InitGameObject - bottom object is null");
        throw Engine::AssertionException("PostTipsBase.InitGameObject - bottom object is null");
    }
    bottomObj = bottom;
    InitMesh(bottom.get(), bottomMeshFilter, bottomRenderer, receiveShadow, shadowCasting);
}

void PostTipsBase::SetUvPoints(Corners& points, int32_t pageIndex, int32_t pageCount) {
    // Assignment copies the corners out of the shared buffer, so points survives the next
    // GetUvPoints call.
    points = GetUvPoints(pageCount, pageIndex);
}

void PostTipsBase::SetUVs(std::vector<Engine::Vector2>& uvs, const Corners& points) {
    uvs.insert(uvs.end(), points.begin(), points.end());
}

// Two triangles split the quad along the diagonal from its first to its third corner: index 4 adds
// 4, 5, 6 and 6, 7, 4, then moves on to 8. Start at 0 with an empty vertex list.
void PostTipsBase::SetTrangles(std::vector<int32_t>& triangles, int32_t& index) {
    triangles.insert(triangles.end(), {index, index + 1, index + 2, index + 2, index + 3, index});
    index += 4;
}

void PostTipsBase::InitPostMapData() {
    _mapData = PostTipsMapData::Instance();
}

// Switches the grid between recomputing changed cells with their neighbours and recomputing all
// cells. On the process-wide grid this affects every overlay using it.
void PostTipsBase::SetMapDataUpdateState(bool state) {
    if (auto grid = MapData()) grid->onlyUpdateChange = state;
}

// The y argument runs along the world's z axis; the height stays 0 because the object's own
// position supplies it.
void PostTipsBase::AddQuad(std::vector<Engine::Vector3>& vertices, float x, float y, float size) {
    vertices.push_back({x, 0, y});
    vertices.push_back({x, 0, y + size});
    vertices.push_back({x + size, 0, y + size});
    vertices.push_back({x + size, 0, y});
}

}  // namespace Kiv

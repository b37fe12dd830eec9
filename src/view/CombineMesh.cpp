/*
 * Joins a character's body and parts into one skinned mesh on a child named "render_mesh". Create
 * spawns the base and ChangeMesh swaps the body of an existing one; both then go through Merge,
 * which gathers bones, materials and sub-meshes and hands them to Build. The gathered lists depend
 * on their order: bones run parallel to bind poses, and materials to sub-meshes. The remaining
 * methods read or replace materials on the finished renderer.
 */
#include "view/CombineMesh.h"

#include <functional>
#include <stdexcept>

#include "engine/assets/AssetType.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "view/CharacterLighting.h"

namespace Kiv {

int CombineMesh::meshRecircleCount = 0;

namespace {

using Engine::GameObject;
using Engine::Material;
using Engine::Mesh;
using Engine::SkinnedMeshRenderer;
using Engine::Transform;

ResourceManager& RM() {
    ResourceManager* rm = ResourceManager::Instance();
    // Throws instead of returning null, so callers can use the result without a check.
    if (!rm) throw std::logic_error("CombineMesh: no resource manager");
    return *rm;
}

// Looks at immediate children only, so an object of the same name deeper in the skeleton is not
// mistaken for the body. Of several namesakes the first wins.
Transform* DirectChild(GameObject* go, const std::string& name) {
    for (Transform* c : go->transform()->children())
        if (c->gameObject()->name() == name) return c;
    return nullptr;
}

void CollectTransforms(Transform* t, std::vector<Transform*>& out) {
    // The parent goes in before its children, which makes the root the first entry; Take relies on
    // this when it falls back to candidates.front().
    out.push_back(t);
    for (Transform* c : t->children()) CollectTransforms(c, out);
}

struct Entry {
    std::shared_ptr<Mesh> mesh;
    int subMesh = 0;
};

struct Gathered {
    std::vector<Entry> entries;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<Engine::WeakRef<Transform>> bones;
    std::vector<std::shared_ptr<Mesh>> sources;  // each source mesh once, for its bind poses
    bool unmatched = false;                      // a source bone found no namesake
};

// A source renderer's bones become the base's transforms of the same names (first in depth-first
// order); its material instances and sub-meshes are taken in order. A bone that is gone or has
// no namesake keeps its slot on the base's root, so the later bones stay on their bind poses.
void Take(SkinnedMeshRenderer& r, const std::vector<Transform*>& candidates, Gathered& g) {
    for (const auto& bone : r.bones) {
        Transform* b = bone.get();
        Transform* match = nullptr;
        for (Transform* c : candidates) {
            if (b && c->gameObject()->name() == b->gameObject()->name()) {
                match = c;
                break;
            }
        }
        if (!match) g.unmatched = true;
        g.bones.emplace_back(match ? match : candidates.front());
    }
    for (const auto& m : r.materials()) g.materials.push_back(m);
    if (r.sharedMesh) {
        // Added once per renderer, in step with the bones above. A mesh with three sub-meshes
        // makes three entries but brings its bind poses once.
        g.sources.push_back(r.sharedMesh);
        for (int i = 0; i < r.sharedMesh->subMeshCount(); ++i)
            g.entries.push_back({r.sharedMesh, i});
    }
}

// A plain renderer: its material instances and sub-mesh 0 of its object's mesh.
void TakePlain(Engine::MeshRenderer& r, Gathered& g) {
    // Adds no bones and no bind poses, so the numbering of the skinned sources is not shifted.
    for (const auto& m : r.materials()) g.materials.push_back(m);
    auto filter = r.gameObject()->GetComponent<Engine::MeshFilter>();
    if (filter && filter->sharedMesh && filter->sharedMesh->subMeshCount() > 0)
        g.entries.push_back({filter->sharedMesh, 0});
}

// The body or a part: its first skinned renderer, else its first plain one; nothing without.
void TakeModel(GameObject& model, bool below, const std::vector<Transform*>& candidates,
               Gathered& g) {
    // The body must carry the renderer on its own object, while a part may have it anywhere in its
    // hierarchy.
    auto skinned = below ? model.GetComponentInChildren<SkinnedMeshRenderer>(true)
                         : model.GetComponent<SkinnedMeshRenderer>();
    if (skinned) {
        Take(*skinned, candidates, g);
        return;
    }
    auto plain = below ? model.GetComponentInChildren<Engine::MeshRenderer>(true)
                       : model.GetComponent<Engine::MeshRenderer>();
    if (plain) TakePlain(*plain, g);
}

// Spawns each part at the origin, takes what it draws and hands it back at once.
void TakeParts(const std::vector<std::string>& paths, const std::vector<Transform*>& candidates,
               Gathered& g) {
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        auto part = RM().SpawnGameObject(path, Engine::Vector3::zero(),
                                         Engine::Quaternion::identity(), true);
        if (!part) continue;
        TakeModel(*part, true, candidates, g);
        // The part can go back already: the gathered pointers share ownership of its mesh and
        // materials, and its bones were exchanged for transforms of the base.
        RM().DeSpawnGameObject(part, 0);
    }
}

std::shared_ptr<Mesh> Combine(const std::string& name, const Gathered& g, bool mergeSubMeshes) {
    auto mesh = std::make_shared<Mesh>();
    mesh->set_name(name);
    // The single target sub-mesh has to exist before the loop, which only appends to the last one.
    if (mergeSubMeshes) mesh->subMeshes.emplace_back();
    for (const Entry& e : g.entries) {
        // Indices are shifted by the vertices already present: after an entry with 100 vertices,
        // index 5 of the next becomes 105. Each entry brings the whole vertex array of its mesh,
        // so a mesh with two sub-meshes is copied in twice.
        int base = static_cast<int>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), e.mesh->vertices.begin(),
                              e.mesh->vertices.end());
        std::vector<int>& target =
            mergeSubMeshes ? mesh->subMeshes.back() : mesh->subMeshes.emplace_back();
        for (int index : e.mesh->subMeshes[static_cast<size_t>(e.subMesh)])
            target.push_back(base + index);
    }
    // Follows the order in which Take added the bones, so that bind pose n belongs to bone n when
    // each source has one pose per bone.
    for (const auto& src : g.sources)
        mesh->bindposes.insert(mesh->bindposes.end(), src->bindposes.begin(), src->bindposes.end());
    return mesh;
}

void Build(GameObject& target, const std::string& baseName, const Gathered& g);

}  // namespace

std::shared_ptr<GameObject> CombineMesh::Create(const std::string& path1, const std::string& path2,
                                                const std::string& path3,
                                                const Engine::Vector3& pos,
                                                const Engine::Quaternion& rotation) {
    return Create(pos, rotation, path1, path2, path3, "", "");
}

std::shared_ptr<GameObject> CombineMesh::Create(const Engine::Vector3& pos,
                                                const Engine::Quaternion& rotation,
                                                const std::string& path1, const std::string& path2,
                                                const std::string& path3, const std::string& path4,
                                                const std::string& path5) {
    auto go = RM().SpawnGameObject(path1, pos, rotation, false);
    // Only a base that fails to spawn ends the call; parts that fail are left out of the mesh.
    if (!go) return nullptr;
    go->SetActive(true);
    Merge(go.get(), {path2, path3, path4, path5});
    // Its components start over with the new renderer.
    go->SetActive(false);
    go->SetActive(true);
    return go;
}

void CombineMesh::ChangeMesh(GameObject* base, const std::string& path, const std::string& path1,
                             const std::string& path2, const std::string& path3,
                             const std::string& path4) {
    if (!base) throw std::invalid_argument("CombineMesh: null object");
    std::vector<Transform*> candidates;
    CollectTransforms(base->transform(), candidates);
    // Found before the new child of the same name exists, since a later search could not tell the
    // two apart. The candidates are collected earlier still, so the new body is never matched as a
    // bone.
    Transform* old = DirectChild(base, "mesh");
    auto body = GameObject::Create("mesh");
    body->transform()->SetParent(base->transform(), true);
    body->transform()->set_localPosition({0, 0, 0});
    body->transform()->set_localRotation(Engine::Quaternion::identity());
    Gathered g;
    TakeParts({path}, candidates, g);
    Build(*body, base->name(), g);
    if (old) {
        // Detached first, so that the search by name in Merge finds the new body even if the
        // destruction takes effect later.
        old->SetParent(nullptr);
        Engine::Destroy(old->gameObject());
    }
    Merge(base, {path1, path2, path3, path4});
    base->SetActive(false);
    base->SetActive(true);
}

void CombineMesh::Merge(GameObject* base, const std::vector<std::string>& partPaths) {
    std::vector<Transform*> candidates;
    CollectTransforms(base->transform(), candidates);
    Transform* body = DirectChild(base, "mesh");
    // Found before its replacement is created, and removed only once the new mesh is built.
    Transform* old = DirectChild(base, "render_mesh");
    // Without a body nothing has been changed yet, and an earlier render_mesh stays in use.
    if (!body) {
        Debugger::LogError("CombineMesh.Create, 找不到模型对象");
        return;
    }
    auto renderMesh = GameObject::Create("render_mesh");
    renderMesh->transform()->SetParent(base->transform(), false);
    renderMesh->transform()->set_localPosition({0, 0, 0});
    renderMesh->transform()->set_localRotation(Engine::Quaternion::identity());
    if (auto rig = body->gameObject()->GetComponent<CharacterLighting>()) {
        auto copy = renderMesh->AddComponent<CharacterLighting>();
        // Copied after the component is added, so these values replace any defaults it has set up
        // by then.
        copy->lights = rig->lights;
        copy->ambientColor = rig->ambientColor;
    }

    Gathered g;
    TakeModel(*body->gameObject(), false, candidates, g);
    // The combined mesh contains the body from here on; left active, the body would be drawn
    // twice.
    body->gameObject()->SetActive(false);
    TakeParts(partPaths, candidates, g);
    Build(*renderMesh, base->name(), g);

    if (old) {
        old->SetParent(nullptr);
        Engine::Destroy(old->gameObject());
    }
    // Replaced meshes and materials pile up, and unloading is slow, so it runs only on every ninth
    // completed merge: the counter reaches 9, passes the limit and goes back to 0.
    if (++meshRecircleCount > 8) {
        Engine::Resources::UnloadUnusedAssets();
        meshRecircleCount = 0;
    }
}

namespace {
// The combined mesh and materials on the target's skinned renderer (added when missing).
void Build(GameObject& target, const std::string& baseName, const Gathered& g) {
    auto renderer = target.GetComponent<SkinnedMeshRenderer>();
    if (!renderer) renderer = target.AddComponent<SkinnedMeshRenderer>();
    // Names are compared because the gathered materials are instances, whose pointers can differ
    // for the same material. If all names agree, everything becomes one sub-mesh with the first
    // material; names A, A, B keep three sub-meshes and three materials. A null material also
    // prevents merging.
    bool same = true;
    for (const auto& m : g.materials)
        if (!m || !g.materials.front() || m->name() != g.materials.front()->name()) same = false;
    renderer->sharedMesh = Combine(baseName + "_CombineMesh", g, same);
    // When only plain renderers were gathered, the bones already on the renderer are kept.
    if (!g.bones.empty()) renderer->bones = g.bones;
    bool tooFew =
        !renderer->bones.empty() && renderer->bones.size() < renderer->sharedMesh->bindposes.size();
    // A mismatch is only reported; the mesh has been assigned and stays in use.
    if (tooFew || g.unmatched)
        Debugger::LogError("合并的部件蒙皮骨骼状态不匹配，请检查是否勾选Optimize Game Objects");
    if (same) {
        if (!g.materials.empty()) renderer->sharedMaterials = {g.materials.front()};
    } else {
        renderer->sharedMaterials = g.materials;
    }
}
}  // namespace

void CombineMesh::Destroy(const std::shared_ptr<GameObject>& go) {
    if (go) RM().DeSpawnGameObject(go);
}

SkinnedMeshRenderer& CombineMesh::RenderMesh(GameObject* go) {
    if (!go) throw std::invalid_argument("CombineMesh: null object");
    Transform* rm = DirectChild(go, "render_mesh");
    if (!rm) throw std::invalid_argument("CombineMesh: " + go->name() + " has no render_mesh");
    // A missing renderer is added below, so callers always get a usable reference; a null object
    // or one without render_mesh throws.
    if (auto r = rm->gameObject()->GetComponent<SkinnedMeshRenderer>()) return *r;
    return *rm->gameObject()->AddComponent<SkinnedMeshRenderer>();
}

std::vector<std::shared_ptr<Material>> CombineMesh::GetBodyMaterials(GameObject* go) {
    return RenderMesh(go).sharedMaterials;
}

std::shared_ptr<Material> CombineMesh::GetBodyMaterial(GameObject* go, int index) {
    const auto& list = RenderMesh(go).sharedMaterials;
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)];
}

std::shared_ptr<Material> CombineMesh::ChangeIndexMaterial(GameObject* go, int index,
                                                           std::shared_ptr<Material> material) {
    SkinnedMeshRenderer& r = RenderMesh(go);
    auto list = r.sharedMaterials;
    std::shared_ptr<Material> replaced;
    // An index outside the list changes nothing and gives null. Otherwise the old material is
    // returned, so the caller can put it back later.
    if (index >= 0 && index < static_cast<int>(list.size())) {
        replaced = list[static_cast<size_t>(index)];
        list[static_cast<size_t>(index)] = std::move(material);
    }
    r.sharedMaterials = list;
    return replaced;
}

std::shared_ptr<Material> CombineMesh::ChangeIndexMaterial(GameObject* go, int index,
                                                           const std::string& materialPath) {
    auto asset = RM().SpawnRawResources(materialPath, Engine::AssetTypes::Material());
    return ChangeIndexMaterial(go, index, std::dynamic_pointer_cast<Material>(asset));
}

void CombineMesh::ChangeCombineMeshMaterialProperty(GameObject* go) {
    RenderMesh(go);
}

}  // namespace Kiv

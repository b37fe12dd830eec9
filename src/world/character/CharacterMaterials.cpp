// Character: the material map each kind supplies, the bulk property setters over it, the store
// of the model's own materials (so a kind can put them back after a swap), and the one-material
// replacement.
#include <algorithm>
#include <functional>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "view/CombineMesh.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

namespace {

// A shared_ptr can outlast the engine object behind it, so a non-null pointer alone does not prove
// that the material can be used.
bool Live(const std::shared_ptr<Engine::Material>& m) {
    return m && !m->IsDestroyed();
}

}  // namespace

// The base has no materials to offer: it logs that the method must be overridden and returns no
// map. The bulk setters and SaveOriginBodyMaterials treat that as nothing to do, so a kind without
// its own version gets an error in the log and no change.
std::optional<Character::MaterialMap> Character::GetMaterials() const {
    Debugger::LogError("需要重写GetMaterials");
    return std::nullopt;
}

namespace {

// Changes every material of the map that has the property; true when some list was non-empty
// (the caller then notifies once, whether or not a material had it).
bool ForEachWithProperty(const std::optional<Character::MaterialMap>& map,
                         const std::string& matKey,
                         const std::function<void(Engine::Material&)>& change) {
    // No map means no materials and no notification, which differs from a map whose lists hold
    // materials that lack the property.
    if (!map) return false;
    bool any = false;
    for (const auto& [name, list] : *map) {
        // Counts entries, not changes: a list holding a single null material still gives true, and
        // the caller still notifies.
        any |= !list.empty();
        for (const auto& m : list)
            if (Live(m) && m->HasProperty(matKey)) change(*m);
    }
    return any;
}

}  // namespace

void Character::SetModelMaterialColor(const std::string& matKey, float r, float g, float b,
                                      float a) {
    // The change runs once per matching material, and OnModelMaterialChange follows once after the
    // whole walk, not once per material.
    if (ForEachWithProperty(GetMaterials(), matKey, [&](Engine::Material& m) {
            m.SetColor(matKey, {r, g, b, a});
        }))
        OnModelMaterialChange();
}

void Character::SetModelMaterialFloat(const std::string& matKey, float value) {
    if (ForEachWithProperty(GetMaterials(), matKey,
                            [&](Engine::Material& m) { m.SetFloat(matKey, value); }))
        OnModelMaterialChange();
}

// The property check in ForEachWithProperty applies here too, so a keyword is switched only on
// materials that also have a property of the same name.
void Character::SetModelMaterialKeyword(const std::string& matKey, bool enable) {
    if (ForEachWithProperty(GetMaterials(), matKey, [&](Engine::Material& m) {
            if (enable)
                m.EnableKeyword(matKey);
            else
                m.DisableKeyword(matKey);
        }))
        OnModelMaterialChange();
}

// Works on one slot number across the renderers, unlike the other setters, which touch every slot.
void Character::SetModelMaterialAlpha(const std::string& matKey, int32_t index, float a) {
    const auto map = GetMaterials();
    if (!map) return;
    bool any = false;
    for (const auto& [name, list] : *map) {
        if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
        any = true;
        const auto& m = list[static_cast<size_t>(index)];
        if (!Live(m) || !m->HasProperty(matKey)) continue;
        // A copy of the whole colour, so only the fourth component changes: (1, 0.5, 0, 1) with a
        // = 0.3 is written back as (1, 0.5, 0, 0.3).
        auto c = m->GetColor(matKey);
        c[3] = a;
        m->SetColor(matKey, c);
    }
    if (any) OnModelMaterialChange();
}

void Character::SaveOriginBodyMaterials() {
    // Saves only into an empty store. After a swap GetMaterials may report the replacements, and a
    // second save must not take those for the model's own.
    if (GetSaveOriginBodyMaterialsCount() != 0) return;
    const auto map = GetMaterials();
    if (!map) return;
    for (const auto& [name, list] : *map)
        for (size_t i = 0; i < list.size(); ++i)
            SaveOriginBodyMaterial(name, static_cast<int32_t>(i), list[i]);
}

// Files a material under its renderer's object name and slot. Objects that share a name share one
// entry. A negative index is ignored.
void Character::SaveOriginBodyMaterial(const std::string& goName, int32_t index,
                                       std::shared_ptr<Engine::Material> mat) {
    if (index < 0) return;
    auto it = std::find_if(_originBodyMaterials.begin(), _originBodyMaterials.end(),
                           [&](const auto& entry) { return entry.first == goName; });
    // A new name goes to the end, so earlier entries keep their positions, which
    // RecoverAllBodyMaterial passes on as indices.
    if (it == _originBodyMaterials.end())
        it = _originBodyMaterials.insert(_originBodyMaterials.end(), {goName, {}});
    auto& list = it->second;
    // Grows the list up to the index and leaves null gaps: saving index 2 into an empty list makes
    // three slots, with 0 and 1 null.
    if (list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1);
    auto& slot = list[static_cast<size_t>(index)];
    // The first live material saved for a slot wins; only a null or destroyed one is replaced.
    if (!Live(slot)) slot = std::move(mat);
}

// True when at least one renderer entry has a live material at this slot; the others may be
// shorter or hold a gap there.
bool Character::HasSaveOriginBodyMaterial(int32_t index) const {
    if (index < 0) return false;
    for (const auto& [name, list] : _originBodyMaterials)
        if (static_cast<size_t>(index) < list.size() && Live(list[static_cast<size_t>(index)]))
            return true;
    return false;
}

// Collects the slot's live materials in entry order and skips entries without one, so a position
// in the result does not identify a renderer. With two entries of which one has slot 1, index 1
// gives a list of one. When nothing is live the answer is no list, not an empty one.
std::optional<Character::MaterialList> Character::GetSaveOriginBodyMaterial(int32_t index) const {
    if (!HasSaveOriginBodyMaterial(index)) return std::nullopt;
    MaterialList out;
    for (const auto& [name, list] : _originBodyMaterials)
        if (static_cast<size_t>(index) < list.size() && Live(list[static_cast<size_t>(index)]))
            out.push_back(list[static_cast<size_t>(index)]);
    return out;
}

// Counts slots, null gaps and destroyed materials included. Entries with 2 and 3 slots give 5, and
// SaveOriginBodyMaterials sees the store as filled.
int32_t Character::GetSaveOriginBodyMaterialsCount() const {
    size_t n = 0;
    for (const auto& [name, list] : _originBodyMaterials) n += list.size();
    return static_cast<int32_t>(n);
}

void Character::RecoverAllBodyMaterial() {
    // Fills the store if nothing was saved yet, so recovering before any swap still has entries to
    // work through.
    SaveOriginBodyMaterials();
    // One call per saved renderer entry, its position used as the slot: what the kinds expect.
    const auto entries = static_cast<int32_t>(_originBodyMaterials.size());
    for (int32_t i = 0; i < entries; ++i) RecoverBodyMaterial(i);
}

// Does no swap: it only logs that an old method was called and names
// ChangeMaterialsUseOldMainTexture and ChangeBodyMaterial as the ones to use.
void Character::ChangeMaterials(const std::vector<std::string>& paths) {
    Debugger::LogWarning(
        "当前调用旧方法，请调用新方法ChangeMaterialsUseOldMainTexture或ChangeBodyMaterial");
}

std::shared_ptr<Engine::Material> Character::GetMaterial(const std::string& path) const {
    ResourceManager* rm = ResourceManager::Instance();
    if (!rm) return nullptr;
    // The loader returns a general resource, so an asset at this path that is not a material gives
    // null, just like a missing resource manager. Callers must check.
    return std::dynamic_pointer_cast<Engine::Material>(
        rm->SpawnRawResources(path, Engine::AssetTypes::Material()));
}

void Character::ReleaseMaterials(const std::shared_ptr<Engine::Material>& mat) {
    if (Live(mat) || GetSaveOriginBodyMaterialsCount() == 0)
        if (ResourceManager* rm = ResourceManager::Instance()) rm->DespawnRawResources(mat);
}

void Character::ChangeModelMaterial(const std::optional<std::string>& materialPath,
                                    const std::vector<int32_t>& color) {
    if (!materialPath) {
        Debugger::LogWarning("materialPath为空");
        return;
    }
    // Both arguments are checked before the material is loaded, so a rejected call takes nothing
    // from the resource manager. Values after the fourth are ignored.
    if (color.size() < 4) {
        Debugger::LogError("ChangeModelMaterial: a colour needs 4 values, got {0}", color.size());
        return;
    }
    auto mat = GetMaterial(*materialPath);
    if (!mat) {
        Debugger::LogError("can't find material {0}", *materialPath);
        return;
    }
    // The integers are the components as they are (no division by 255); the art relies on it.
    mat->SetColor("_RimColor", {static_cast<float>(color[0]), static_cast<float>(color[1]),
                                static_cast<float>(color[2]), static_cast<float>(color[3])});
    if (Engine::Transform* mesh = GetMeshTransform()) RefreshMat(mesh, mat);
}

// Puts one material into every slot of the object's skinned renderer. An object without that
// renderer is left as it is.
void Character::RefreshMat(Engine::Transform* tran, std::shared_ptr<Engine::Material> mat) {
    if (!tran || !tran->gameObject()) return;
    auto renderer = tran->gameObject()->GetComponent<Engine::SkinnedMeshRenderer>();
    if (!renderer) return;
    const std::string& name = tran->gameObject()->name();
    // Keeps the slot count: a renderer with three slots gets three references to the same
    // material, so the colour ChangeModelMaterial set on it shows in all of them.
    MaterialList slots(renderer->sharedMaterials.size(), mat);
    for (size_t i = 0; i < slots.size(); ++i)
        SaveOriginBodyMaterial(name, static_cast<int32_t>(i), mat);
    renderer->sharedMaterials = std::move(slots);
}

// Finds the transform of a skinned renderer under the model, or null without a model or renderer.
// The pointer does not keep the object alive, so fetch it again after a model change.
Engine::Transform* Character::GetMeshTransform() {
    auto model = GetModel();
    if (!model) return nullptr;
    auto renderer = model->GetComponentInChildren<Engine::SkinnedMeshRenderer>(false);
    return renderer ? renderer->transform() : nullptr;
}

void Character::TestChangeMat(const std::string& path) {
    auto mat = GetMaterial(path);
    // Heroes take a path of their own: the child named render_mesh is looked up and each slot is
    // changed through CombineMesh. Other kinds set the single shared material of the mesh from
    // GetMeshTransform.
    if (IsHero()) {
        auto model = GetModel();
        Engine::Transform* mesh = model ? model->transform()->Find("render_mesh") : nullptr;
        auto renderer =
            mesh ? mesh->gameObject()->GetComponent<Engine::SkinnedMeshRenderer>() : nullptr;
        if (!renderer) return;
        // Read before the loop, so the number of passes stays fixed while ChangeIndexMaterial
        // works on the slots.
        const auto slots = static_cast<int32_t>(renderer->sharedMaterials.size());
        for (int32_t i = 0; i < slots; ++i) CombineMesh::ChangeIndexMaterial(model.get(), i, mat);
        return;
    }
    Engine::Transform* mesh = GetMeshTransform();
    if (!mesh) return;
    // An object carries one renderer: its mesh renderer, else its skinned one.
    if (auto renderer = mesh->gameObject()->GetComponent<Engine::Renderer>())
        renderer->set_sharedMaterial(mat);
    // A building rebuilds its batch after the material has been set, so the order of these two
    // steps matters.
    if (IsBuilding()) ResetBatch();
}

}  // namespace Kiv::B3::Base

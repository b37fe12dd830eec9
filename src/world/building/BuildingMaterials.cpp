// Building: the materials of the changeable parts, the timed colour change Lua starts (towards
// the targets, holding them, back), keyword switches and the shader swaps that keep each part's
// texture and light map.
#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "view/MeshBatchManager.h"
#include "world/building/Building.h"

#include <functional>

namespace Kiv::B3::Base {

namespace {

constexpr const char* kLightMap = "_LightMap";

// A shared pointer can outlive the engine object behind it, so a non-null material is also asked
// whether it was destroyed.
bool Live(const std::shared_ptr<Engine::Material>& m) {
    return m && !m->IsDestroyed();
}

// MatType::MeshRenderer means any renderer that is not skinned, and MatType::Renderer takes both
// kinds. Destroyed renderers count as absent.
Engine::Renderer* AsType(Engine::Component& c, Building::MatType type) {
    auto* renderer = dynamic_cast<Engine::Renderer*>(&c);
    if (!renderer || renderer->IsDestroyed()) return nullptr;
    const bool skinned = dynamic_cast<Engine::SkinnedMeshRenderer*>(renderer) != nullptr;
    switch (type) {
        case Building::MatType::Renderer:
            return renderer;
        case Building::MatType::MeshRenderer:
            return skinned ? nullptr : renderer;
        case Building::MatType::SkinnedMeshRenderer:
            return skinned ? renderer : nullptr;
    }
    return nullptr;
}

Engine::Renderer* Find(Engine::GameObject* go, Building::MatType type) {
    if (!go) return nullptr;
    for (const auto& c : go->components())
        if (c)
            if (Engine::Renderer* r = AsType(*c, type)) return r;
    return nullptr;
}

// A changeable object carrying the type.
bool Matches(Engine::GameObject* go, Building::MatType type) {
    return go && Building::IsChangeMatName(go->name()) && Find(go, type);
}

const Building::ChangeColorData* FindData(const Building::ChangeColorDatas& datas,
                                          const std::string& key) {
    for (const auto& d : datas)
        if (d.keyName == key) return &d;
    return nullptr;
}

// Keeps one entry per key, so a later value for the same part and property replaces the earlier
// one.
void PutData(Building::ChangeColorDatas& datas, Building::ChangeColorData data) {
    for (auto& d : datas)
        if (d.keyName == data.keyName) {
            d = std::move(data);
            return;
        }
    datas.push_back(std::move(data));
}

void AllMaterials(const std::optional<Character::MaterialMap>& map, Character::MaterialList& out) {
    if (!map) return;
    for (const auto& [name, list] : *map) out.insert(out.end(), list.begin(), list.end());
}

}  // namespace

// Depth first, a node before its children, and the first fitting renderer wins. A node with a
// fitting name but no such renderer does not stop the search below it.
Engine::Component* Building::GetChangeMatComponentInChild(Engine::Transform* node, MatType type) {
    if (!node || !node->gameObject()) return nullptr;
    Engine::GameObject* go = node->gameObject();
    if (IsChangeMatName(go->name()))
        if (Engine::Renderer* r = Find(go, type)) return r;
    for (Engine::Transform* child : node->children())
        if (Engine::Component* found = GetChangeMatComponentInChild(child, type)) return found;
    return nullptr;
}

std::vector<Building::MatDatas> Building::GetChangeAllGoInChild(Engine::Transform* node,
                                                                const std::vector<MatType>& types) {
    std::vector<MatDatas> out;
    if (!node || !node->gameObject()) return out;
    for (MatType type : types) {
        if (Matches(node->gameObject(), type)) out.push_back({type, node->gameObject()});
        for (Engine::Transform* child : node->children()) {
            if (!child || !child->gameObject()) continue;
            if (Matches(child->gameObject(), type)) {
                out.push_back({type, child->gameObject()});
                // A matching child ends the descent, so parts nested under it are not listed. A
                // match on the start node does not stop the search of its children.
                continue;
            }
            // The child has just failed the test, so the recursive call's check of its own start
            // node adds no duplicate.
            auto below = GetChangeAllGoInChild(child, {type});
            out.insert(out.end(), below.begin(), below.end());
        }
    }
    return out;
}

// Takes the first changeable renderer only, unskinned before skinned. A null stage, or one without
// such a renderer, gives an empty list.
Character::MaterialList Building::GetStageModelMaterials(Engine::GameObject* stage) {
    if (!stage) return {};
    Engine::Component* c = GetChangeMatComponentInChild(stage->transform(), MatType::MeshRenderer);
    if (!c) c = GetChangeMatComponentInChild(stage->transform(), MatType::SkinnedMeshRenderer);
    auto* renderer = dynamic_cast<Engine::Renderer*>(c);
    return renderer ? renderer->materials() : MaterialList{};
}

std::optional<Character::MaterialMap> Building::GetMaterials() const {
    // The optional is filled on both returns, empty map included, which lets AddColorChangeValue
    // dereference it unchecked.
    MaterialMap out;
    auto model = GetModel();
    if (!model) return out;
    // A repeated part name keeps its first entry: the setters reach each list once.
    for (const auto& found : GetChangeAllGoInChild(model->transform(), {MatType::Renderer})) {
        const std::string& name = found.go->name();
        if (std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.first == name; }))
            continue;
        out.emplace_back(name, Find(found.go, MatType::Renderer)->materials());
    }
    return out;
}

void Building::RefreshMat(Engine::Transform* tran, std::shared_ptr<Engine::Material> mat) {
    if (!tran || !tran->gameObject()) return;
    Engine::Renderer* r = Find(tran->gameObject(), MatType::MeshRenderer);
    if (!r) r = Find(tran->gameObject(), MatType::SkinnedMeshRenderer);
    if (r) r->set_sharedMaterial(std::move(mat));
}

void Building::SetCastShadow(int32_t castingMode) {
    auto model = GetModel();
    if (!model) return;
    // Only the first changeable part found is switched.
    if (auto* r = dynamic_cast<Engine::Renderer*>(
            GetChangeMatComponentInChild(model->transform(), MatType::Renderer)))
        r->shadowCastingMode = static_cast<Engine::ShadowCastingMode>(castingMode);
}

void Building::SetModelMaterialKeyword(const std::string& matKey, bool enable) {
    MaterialList all;
    AllMaterials(GetMaterials(), all);
    const MaterialList arrays[] = {std::move(all), GetStageModelMaterials(_fance.get()),
                                   GetStageModelMaterials(_half.get())};
    for (const auto& list : arrays) {
        for (const auto& m : list) {
            if (!Live(m)) continue;
            // Skips a material only when it lacks a property of that name and its keyword is
            // already as wanted; one with the property is switched on every call.
            if (!m->HasProperty(matKey) && m->IsKeywordEnabled(matKey) == enable) continue;
            if (enable)
                m->EnableKeyword(matKey);
            else
                m->DisableKeyword(matKey);
        }
        // Reported once for each non-empty list, even when no keyword changed.
        if (!list.empty()) OnModelMaterialChange();
    }
}

// Records where a change should go and, once, where it came from; no material is written until
// SetColorChangeTime starts a run. The key joins property and part, so "_Mul" on "wall" is kept
// under "_Mulwall".
void Building::AddColorChangeValue(float value, const std::string& name, bool hasDefault,
                                   float defaultNum) {
    const auto map = GetMaterials();
    for (const auto& [object, list] : *map) {
        const std::string key = name + object;
        PutData(_changeColorDatas, {{0, 0, 0, 0}, name, key, value, ValueType::_Float});
        // The old value is taken once per key, so repeated calls still lead back to the original.
        // If the part's first material is gone or lacks the property, no old value is stored and
        // ApplyColorChange skips the target.
        if (FindData(_oldColorDatas, key) || list.empty() || !Live(list.front()) ||
            !list.front()->HasProperty(name))
            continue;
        const float before = hasDefault ? defaultNum : list.front()->GetFloat(name);
        PutData(_oldColorDatas, {{0, 0, 0, 0}, name, key, before, ValueType::_Float});
    }
}

// Works as the float version does, with the entry's number left at 0 and its type telling
// ApplyColorChange to blend the colour.
void Building::AddColorChangeValue(const Engine::Color& color, const std::string& name) {
    const Engine::Material::Color c{color.r, color.g, color.b, color.a};
    const auto map = GetMaterials();
    for (const auto& [object, list] : *map) {
        const std::string key = name + object;
        PutData(_changeColorDatas, {c, name, key, 0, ValueType::_Color});
        if (FindData(_oldColorDatas, key) || list.empty() || !Live(list.front()) ||
            !list.front()->HasProperty(name))
            continue;
        PutData(_oldColorDatas, {list.front()->GetColor(name), name, key, 0, ValueType::_Color});
    }
}

// Values must be added first: the run works on copies made here, so targets added during the first
// phase count only from the reset phase on. A call during a run is ignored, times included.
void Building::SetColorChangeTime(float changeTime, float liveTime, float resetTime) {
    if (isChangeColor) return;
    _changeTime = changeTime;
    _liveTime = liveTime;
    _resetTime = resetTime;
    isChangeColor = true;
    _curDt = 0;
    _timeDt = changeTime;
    _fromDatas = _oldColorDatas;
    _targetDatas = _changeColorDatas;
    _changeColorState = ChangeColorState::Start;
}

// Writes no material: after a full run the reset phase has already put the old values back, but a
// call in mid-run leaves the colours as they stand.
void Building::ResetColor() {
    isChangeColor = false;
    _changeColorState = ChangeColorState::Start;
    _curDt = 0;
    _timeDt = 0;
    _oldColorDatas.clear();
    _changeColorDatas.clear();
    _fromDatas.emplace();
    _targetDatas.emplace();
}

void Building::ApplyColorChange(Engine::Material& mat) const {
    // A phase of zero length applies the target at once and avoids the division. Otherwise the
    // blend is linear: from 0.2 to 1, at 0.25 s of 0.5 s, s is 0.5 and the value 0.6.
    const float s = _timeDt == 0 ? 1.f : _curDt / _timeDt;
    for (const auto& t : *_targetDatas) {
        const ChangeColorData* f = FindData(*_fromDatas, t.keyName);
        if (!f || !mat.HasProperty(t.matKeyName)) continue;
        if (t.valueType == ValueType::_Float) {
            mat.SetFloat(t.matKeyName,
                         _timeDt == 0 ? t.value : f->value + (t.value - f->value) * s);
        } else {
            Engine::Material::Color c = t.color;
            if (_timeDt != 0)
                for (size_t k = 0; k < 4; ++k) c[k] = f->color[k] + (t.color[k] - f->color[k]) * s;
            mat.SetColor(t.matKeyName, c);
        }
    }
}

// Moves through Start, Live and Reset, at most one phase change per call, each phase counting from
// zero. With times 0.5, 2 and 0.5 the materials change for half a second, hold for two and take
// another half to return.
void Building::CheckUpdateChangeColor() {
    if (!isChangeColor) return;
    // Capped so that the last step has s = 1 and lands on the target: 0.48 plus 0.05 becomes 0.5
    // in a phase of 0.5.
    _curDt = std::min(_curDt + Engine::Time::deltaTime(), _timeDt);
    if (_targetDatas && _fromDatas) {
        if (const auto map = GetMaterials()) {
            for (const auto& [object, list] : *map)
                for (const auto& m : list) {
                    // A destroyed material ends the run and drops the recorded values, while the
                    // live ones still get this frame's step.
                    if (!Live(m)) {
                        isChangeColor = false;
                        _oldColorDatas.clear();
                        _changeColorDatas.clear();
                        continue;
                    }
                    ApplyColorChange(*m);
                }
        }
        for (Engine::GameObject* stage : {_fance.get(), _half.get()}) {
            const auto list = GetStageModelMaterials(stage);
            if (!list.empty() && Live(list.front())) ApplyColorChange(*list.front());
        }
    }
    if (_curDt < _timeDt) return;
    switch (_changeColorState) {
        case ChangeColorState::Start:
            _curDt = 0;
            _timeDt = _liveTime;
            // Without lists nothing is written, so the materials keep the targets while the live
            // time runs.
            _fromDatas.reset();
            _targetDatas.reset();
            _changeColorState = ChangeColorState::Live;
            break;
        case ChangeColorState::Live:
            _curDt = 0;
            _timeDt = _resetTime;
            // The same two lists with their roles swapped take the materials back.
            _fromDatas = _changeColorDatas;
            _targetDatas = _oldColorDatas;
            _changeColorState = ChangeColorState::Reset;
            break;
        case ChangeColorState::Reset:
            ResetColor();
            break;
    }
}

// The material to fill comes first, the source second. A source without the texture leaves the
// target as it was and logs a warning.
void Building::CopyLightMap(Engine::Material& mat, const Engine::Material& oldMat) {
    auto it = oldMat.textures.find(kLightMap);
    if (it == oldMat.textures.end() || !it->second) {
        Debugger::LogWarning("当前建筑没有光照贴图，或者光照贴图不叫_LightMap名字为:" +
                             oldMat.name());
        return;
    }
    // The engine's materials keep no texture scale or offset: the texture is all there is.
    mat.textures[kLightMap] = it->second;
}

// Gives null, with an error logged, when the path yields no material. The callers hand what they
// get to DespawnRawResources once their copies are made.
std::shared_ptr<Engine::Material> Building::LoadSwapMaterial(const std::string& path,
                                                             const char* kind) const {
    auto mat = GetMaterial(path);
    if (!mat)
        Debugger::LogError("{0} {1}: {2} is not a material, nothing swapped", kind, GetId(), path);
    return mat;
}

void Building::PutSwapCopyFirst(Engine::Renderer& r, const Engine::Material& loaded,
                                MaterialList slots) {
    // Each renderer gets its own copy, since the textures set below differ between renderers and
    // must not end up in the loaded material.
    auto copy = Engine::Renderer::CopyOf(loaded);
    if (auto first = r.sharedMaterial()) {
        copy->set_mainTexture(first->mainTexture());
        CopyLightMap(*copy, *first);
    }
    // Only slot 0 changes; a renderer without slots gains one.
    if (slots.empty())
        slots.push_back(copy);
    else
        slots[0] = copy;
    r.sharedMaterials = std::move(slots);
}

// The model's own materials saved (and put back), then each mesh or skinned renderer of its body
// parts handed to swap, with the batching of the model undone first.
void Building::SwapBodyRenderers(const std::function<void(Engine::Renderer&)>& swap) {
    // Saving comes first because RecoverAllBodyMaterial does nothing while nothing is saved.
    // Recovering then undoes an earlier swap, so the textures are read from the saved materials.
    SaveOriginBodyMaterials();
    RecoverAllBodyMaterial();
    auto model = GetModel();
    const auto found =
        model ? GetChangeAllGoInChild(model->transform(),
                                      {MatType::MeshRenderer, MatType::SkinnedMeshRenderer})
              : std::vector<MatDatas>{};
    if (!found.empty()) {
        // Must follow RecoverAllBodyMaterial, which may have just put the model into the batch.
        // The model is left out of it after the swap.
        if (MeshBatchManager* batch = MeshBatchManager::Instance()) batch->DelBatch(model.get());
        for (const auto& f : found) {
            Engine::Renderer* r = Find(f.go, MatType::SkinnedMeshRenderer);
            if (!r) r = Find(f.go, MatType::MeshRenderer);
            if (r) swap(*r);
        }
    }
}

void Building::ChangeMaterialsUseOldMainTexture(const std::string& matPath) {
    // Loaded first: a path that gives no material leaves the renderers as they are.
    auto loaded = LoadSwapMaterial(matPath);
    if (!loaded) return;
    SwapBodyRenderers(
        [&](Engine::Renderer& r) { PutSwapCopyFirst(r, *loaded, r.sharedMaterials); });
    if (ResourceManager* rm = ResourceManager::Instance()) rm->DespawnRawResources(loaded);
}

// With the second path every slot is replaced by a copy chosen for it; without it only the first
// slot of each renderer changes.
void Building::ChangeAllMaterialsUseOldMainTexture(
    const std::string& matPath, const std::optional<std::string>& noLightMapMatPath) {
    if (!noLightMapMatPath) {
        ChangeMaterialsUseOldMainTexture(matPath);
        return;
    }
    auto loaded = LoadSwapMaterial(matPath);
    auto plain = loaded ? LoadSwapMaterial(*noLightMapMatPath) : nullptr;
    ResourceManager* rm = ResourceManager::Instance();
    if (!loaded || !plain) {
        // Both materials or none: if the second fails, the first is given back and no renderer is
        // touched.
        if (rm && loaded) rm->DespawnRawResources(loaded);
        return;
    }
    SwapBodyRenderers([&](Engine::Renderer& r) {
        auto slots = r.sharedMaterials;
        for (auto& slot : slots) {
            // Slots holding a lit material, an unlit one and null become a copy of the first
            // material with both textures, a copy of the second with the main texture, and a bare
            // copy of the second.
            const bool lit = Live(slot) && slot->HasProperty(kLightMap);
            auto copy = Engine::Renderer::CopyOf(lit ? *loaded : *plain);
            if (lit) CopyLightMap(*copy, *slot);
            if (Live(slot)) copy->set_mainTexture(slot->mainTexture());
            slot = copy;
        }
        r.sharedMaterials = std::move(slots);
    });
    if (rm) {
        rm->DespawnRawResources(loaded);
        rm->DespawnRawResources(plain);
    }
}

void Building::RecoverAllBodyMaterial() {
    auto model = GetModel();
    if (GetSaveOriginBodyMaterialsCount() == 0 || !model) return;
    bool restored = false;
    const auto& saved = GetSaveOriginBodyMaterialsArray();
    for (const auto& f : GetChangeAllGoInChild(model->transform(), {MatType::Renderer})) {
        auto it = std::find_if(saved.begin(), saved.end(),
                               [&](const auto& e) { return e.first == f.go->name(); });
        if (it == saved.end()) continue;
        // The saved list is copied, not moved, so it can be put back again later.
        Find(f.go, MatType::Renderer)->sharedMaterials = it->second;
        restored = true;
    }
    MeshBatchManager* batch = MeshBatchManager::Instance();
    if (!batch) return;
    // Taken out first when a part changed, so that AddBatch meets the restored materials. AddBatch
    // runs even if no saved name matched.
    if (restored) batch->DelBatch(model.get());
    batch->AddBatch(model.get(), _layer);
}

}  // namespace Kiv::B3::Base

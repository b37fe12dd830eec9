/*
 * Passes light-map placement between objects of the same name through one table that all instances
 * use. Record fills the entry for its object's name and applies it; Apply reads that entry later,
 * possibly on another object. Values are matched to renderers purely by their position in the
 * child search, so both hierarchies must list their renderers in the same order. SwapShaders works
 * apart from the table.
 */
#include "view/SynBakedLightMap.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace Kiv {

namespace {
std::map<std::string, std::vector<Engine::Vector4>>& Table() {
    static std::map<std::string, std::vector<Engine::Vector4>> t;
    return t;
}
const bool kRegistered = [] {
    Engine::TypeRegistry::Get().Register<SynBakedLightMap, Engine::Behaviour>(
        "Kiv.SynBakedLightMap");
    return true;
}();
}  // namespace

void SynBakedLightMap::Record() {
    std::vector<Engine::Vector4> values;
    for (auto& r : gameObject()->GetComponentsInChildren<Engine::Renderer>(true))
        values.push_back(r->lightmapScaleOffset);
    // An entry already recorded under this name is replaced.
    Table()[gameObject()->name()] = values;
    ApplyValues(values);
}

bool SynBakedLightMap::Apply() {
    auto it = Table().find(gameObject()->name());
    if (it == Table().end()) return false;
    ApplyValues(it->second);
    return true;
}

void SynBakedLightMap::ApplyValues(const std::vector<Engine::Vector4>& values) {
    auto renderers = gameObject()->GetComponentsInChildren<Engine::Renderer>(true);
    // The shorter list sets the end: with 5 renderers and 3 values, the last two renderers are
    // left as they are.
    for (size_t i = 0; i < renderers.size() && i < values.size(); ++i) {
        const Engine::Vector4& v = values[i];
        for (auto& m : renderers[i]->sharedMaterials) {
            if (!m || !m->shader || m->shader->name() != kLightMapShader) continue;
            if (lightMap) m->textures["_LightMap"] = lightMap;
            // The vector packs the scale in x and y and the offset in z and w.
            m->SetTextureScale("_LightMap", {v.x, v.y});
            m->SetTextureOffset("_LightMap", {v.z, v.w});
            m->SetColor("_Color", {1, 1, 1, 1});
        }
    }
}

void SynBakedLightMap::SwapShaders(bool forward) {
    auto from = forward ? fromShader : toShader;
    auto to = forward ? toShader : fromShader;
    if (!from || !to) return;
    for (auto& r : gameObject()->GetComponentsInChildren<Engine::Renderer>(true)) {
        for (auto& m : r->sharedMaterials) {
            // A material shared by several renderers is swapped at the first one and no longer
            // matches at the next.
            if (m && m->shader == from) {
                m->shader = to;
                m->shaderName = to->name();
            }
        }
    }
}

void SynBakedLightMap::ClearTable() {
    Table().clear();
}

const std::map<std::string, std::vector<Engine::Vector4>>& SynBakedLightMap::table() {
    return Table();
}

}  // namespace Kiv

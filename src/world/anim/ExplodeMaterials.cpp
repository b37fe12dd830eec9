/*
 * Swaps damage materials onto a building's renderers as its HP percent drops. SetConfig arms the
 * first threshold, and each Check that falls below the current one shows its material and arms the
 * next. The first threshold adds a slot to the matching renderers and remembers it; later ones
 * only replace what is in that slot. After the last threshold, Check does nothing.
 */
#include "world/anim/ExplodeMaterials.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"

namespace Kiv::B3::Battle {

namespace {

bool StartsWithB(const std::string& name) {
    // The empty test comes first because front() on an empty string is undefined.
    return !name.empty() && name.front() == 'b';
}

std::shared_ptr<Engine::Material> LoadMaterial(const std::string& path) {
    ResourceManager* rm = ResourceManager::Instance();
    // A missing manager, a failed load and an asset that is no Material all end as null, with one
    // log line.
    auto mat = rm ? std::dynamic_pointer_cast<Engine::Material>(
                        rm->SpawnRawResources(path, Engine::AssetTypes::Material()))
                  : nullptr;
    if (!mat) Debugger::Log("can't find material " + path);
    return mat;
}

}  // namespace

void ExplodeMaterials::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<ExplodeMaterials, Engine::Behaviour>(
            "Kiv.B3.Battle.ExplodeMaterials");
        return true;
    }();
    (void)done;
}

void ExplodeMaterials::SetConfig(const Base::ExplodeConfig& config) {
    _config = config;
    if (config.hpList.empty()) {
        _isFinish = true;
        return;
    }
    _curIndex = 0;
    _curPercentage = config.hpList.front();
}

void ExplodeMaterials::Check(int32_t hpPercentage) {
    // The percent must be strictly below the threshold. With thresholds 70 and 40, Check(70) does
    // nothing and Check(69) shows the first layer. A direct drop to 10 takes two calls to reach
    // the second.
    if (_isFinish || hpPercentage >= _curPercentage) return;
    if (!_config || _config->hpList.empty() || _config->pathList.empty()) {
        _isFinish = true;
        return;
    }
    if (!_isInit)
        AddFirstLayer();
    else
        ShowThreshold();
    // Advances only after the layer is shown, since ShowThreshold picks its path by the current
    // _curIndex. It advances even when the load failed, so a threshold is not tried again.
    const size_t next = static_cast<size_t>(_curIndex) + 1;
    if (next < _config->hpList.size()) {
        _curIndex = static_cast<int32_t>(next);
        _curPercentage = _config->hpList[next];
    } else {
        _isFinish = true;
    }
}

// One load serves every renderer; when it fails no renderer gets a layer.
void ExplodeMaterials::AddFirstLayer() {
    // Set before the early returns: with no matching renderer or no material, the first layer is
    // not attempted again, and ShowThreshold then finds _materialList empty.
    _isInit = true;
    std::vector<std::shared_ptr<Engine::Renderer>> targets;
    for (const auto& r : gameObject()->GetComponentsInChildren<Engine::Renderer>(false)) {
        auto shared = r->sharedMaterial();
        if (StartsWithB(r->gameObject()->name()) && shared && StartsWithB(shared->name()))
            targets.push_back(r);
    }
    if (targets.empty()) return;
    auto mat = LoadMaterial(_config->pathList.front());
    if (!mat) return;
    for (const auto& r : targets) {
        auto list = r->materials();
        list.push_back(mat);
        r->sharedMaterials = list;
        _materialList.push_back(mat);
        // The new material is last in the list, so a renderer that had one material records slot
        // 1.
        _layers.emplace_back(Engine::WeakRef<Engine::Renderer>(r), list.size() - 1);
    }
}

// A later threshold replaces the layer in the slot each renderer received with the first one,
// so that it shows; one load serves them all.
void ExplodeMaterials::ShowThreshold() {
    const auto index = static_cast<size_t>(_curIndex);
    // With fewer paths than thresholds, the surplus thresholds leave the last layer showing.
    if (index >= _config->pathList.size() || _materialList.empty()) return;
    auto mat = LoadMaterial(_config->pathList[index]);
    if (!mat) return;
    for (size_t i = 0; i < _materialList.size(); ++i) {
        _materialList[i] = mat;
        Engine::Renderer* r = _layers[i].first.get();
        const size_t slot = _layers[i].second;
        // The renderer may be gone or its material list shorter by now; then just this renderer is
        // skipped.
        if (r && slot < r->sharedMaterials.size()) r->sharedMaterials[slot] = mat;
    }
}

}  // namespace Kiv::B3::Battle

#pragma once
// Damage layers on a building model: as its HP percent falls past each threshold of its
// ExplodeConfig, the threshold's material shows as one more slot on the renderers whose object
// and first material are named "b...". One threshold per Check.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"
#include "world/ExplodeConfig.h"

namespace Kiv::B3::Battle {

class ExplodeMaterials : public Engine::Behaviour {
public:
    static void RegisterTypes();

    // A copy: the thresholds as Lua had added them by now.
    void SetConfig(const Base::ExplodeConfig& config);
    void SetConfig(const std::string& configId) {}
    void Check(int32_t hpPercentage);

    const std::vector<std::shared_ptr<Engine::Material>>& materialList() const {
        return _materialList;
    }
    bool isInit() const { return _isInit; }
    bool isFinish() const { return _isFinish; }
    int32_t curPercentage() const { return _curPercentage; }
    int32_t curIndex() const { return _curIndex; }

private:
    void AddFirstLayer();
    void ShowThreshold();

    std::optional<Base::ExplodeConfig> _config;
    std::vector<std::shared_ptr<Engine::Material>> _materialList;
    // Where each layer went: the renderer and its slot, parallel to _materialList.
    std::vector<std::pair<Engine::WeakRef<Engine::Renderer>, size_t>> _layers;
    bool _isInit = false;
    bool _isFinish = false;
    int32_t _curPercentage = 100;
    int32_t _curIndex = 0;
};

}  // namespace Kiv::B3::Battle

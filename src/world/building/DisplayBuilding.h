#pragma once
// A building shown for display only: its model, layer and speed curves, with no joints, no
// turning part of its own and no building tips.
#include <cstdint>
#include <memory>
#include <string>

#include "world/building/Building.h"

namespace Kiv::B3::Base {

class DisplayBuilding : public Building {
public:
    // The display building's own path; the four-value form of Building keeps only the pages.
    void InitAssetPath(const std::string& modelPath) { _modelPath = modelPath; }
    void InitPages(int32_t bottomIndex, int32_t bottomShadowIndex, int32_t paintShadowIndex);
    void CreateModel() override;
    std::shared_ptr<Engine::GameObject> GetModelGo() const { return GetModel(); }
};

}  // namespace Kiv::B3::Base

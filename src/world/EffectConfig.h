#pragma once
// What a create-effect command carries (no live code creates one).
#include <array>
#include <cstdint>
#include <string>

namespace Kiv::B3::Base {

class EffectConfig {
public:
    int32_t attackerId = 0;
    int32_t targetId = 0;
    float x = 0, y = 0, z = 0;
    std::array<std::string, 4> effectPathList;

    void Clear() {
        attackerId = targetId = 0;
        x = y = z = 0;
        for (auto& p : effectPathList) p.clear();
    }
};

}  // namespace Kiv::B3::Base

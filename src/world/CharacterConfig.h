#pragma once
// A unit's configuration record (kept as data).
#include <array>
#include <cstdint>
#include <string>

namespace Kiv::B3::Base {

class CharacterConfig {
public:
    int32_t classId = 0;
    std::string typeId;
    std::string hpInBattleScene;
    int32_t layer = 0;
    std::array<std::string, 3> modelPath;

    void Clear() {
        classId = 0;
        for (auto& p : modelPath) p.clear();
    }
};

}  // namespace Kiv::B3::Base

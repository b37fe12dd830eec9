#pragma once
// A list of unit configurations (kept as data).
#include <stdexcept>
#include <string>
#include <vector>

#include "world/CharacterConfig.h"

namespace Kiv::B3::Base {

class CharacterConfigManager {
public:
    static CharacterConfigManager& Instance() {
        static CharacterConfigManager manager;
        return manager;
    }
    // Out of range is an error.
    const CharacterConfig& GetItem(int i) const {
        if (i < 0 || static_cast<size_t>(i) >= _configs.size())
            throw std::out_of_range("CharacterConfigManager.GetItem: index " + std::to_string(i));
        return _configs[static_cast<size_t>(i)];
    }
    void AddConfig(const CharacterConfig& config) { _configs.push_back(config); }

private:
    std::vector<CharacterConfig> _configs;
};

}  // namespace Kiv::B3::Base

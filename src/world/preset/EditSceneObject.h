#pragma once
// One placed object of a battle preset. The record gives its texts and flags no meaning: they
// are the preset editor's (Lua's) business.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Object.h"

namespace BattlePreset {

class EditSceneObject : public Engine::Object {
public:
    std::string TypeName() const override { return "BattlePreset.EditSceneObject"; }

    int32_t x = 0;
    int32_t y = 0;
    std::optional<std::string> typeId;
    std::optional<std::string> sheetName;
    int32_t level = 0;
    int32_t rot = 0;
    int32_t isDefault = 0;
    int32_t id = 0;
    std::optional<std::string> buffSkill;
    std::optional<std::string> soldierList;
    std::optional<std::string> heroList;
};

}  // namespace BattlePreset

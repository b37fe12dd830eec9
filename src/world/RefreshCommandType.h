#pragma once
// The command ids (kept as data).
#include <cstdint>

namespace Kiv::B3::Base {

enum class RefreshCommandType : int32_t {
    positionCharacter = 1,
    rotationCharacter = 2,
    curHp = 3,
    hp = 4,
    speed = 5,
    attackSpeed = 6,
    createCharacter = 100,
    deleteCharacter = 101,
    createEffect = 200,
    deleteEffect = 201,
};

}  // namespace Kiv::B3::Base

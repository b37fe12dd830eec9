/*
 * Maps a location type to a one-bit area mask and caches the land height read from the scene.
 */
#include "world/BattleUtil.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "frame/Const.h"
#include "world/ObjectLocationType.h"

namespace Kiv::B3::Base {

int BattleUtil::GetAreaMaskByLocationType(int type) {
    switch (static_cast<ObjectLocationType>(type)) {
        case ObjectLocationType::Land:
            return 1 << (Const::kLandAreaMask % 32);
        case ObjectLocationType::Air:
            return 1 << (Const::kAirAreaMask % 32);
        default:
            return -1;
    }
}

float BattleUtil::GetLandY() {
    if (!_init) {
        if (auto land = Engine::GameObject::Find("LandAreaPos")) {
            _landPosY = land->transform()->position().y;
            _init = true;
        }
    }
    // Clear only forces a new lookup: until the object is found again the old height is returned,
    // or 0 if it never was.
    return _landPosY;
}

}  // namespace Kiv::B3::Base

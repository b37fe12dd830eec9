#pragma once
// Small battle helpers: the navigation area mask of a unit's location type and the land height.
namespace Kiv::B3::Base {

class BattleUtil {
public:
    // Land 1 and Air 2 walk their own area; anything else may use every area (-1).
    static int GetAreaMaskByLocationType(int type);
    // The world height of the scene object "LandAreaPos", looked up until it is found once.
    static float GetLandY();
    static void Clear() { _init = false; }

private:
    static inline bool _init = false;
    static inline float _landPosY = 0;
};

}  // namespace Kiv::B3::Base

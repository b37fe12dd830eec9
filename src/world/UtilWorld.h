#pragma once
// Util's commands on world objects by the id Lua gave them, the crowd-animation switch and the
// animation enums for Lua's name tables (Lua reaches them under Util). An id without a live
// object does nothing (CheckObjectUseHerdAnimation answers false).
#include <cstdint>
#include <vector>

namespace Kiv {

class UtilWorld {
public:
    static void SetPosition(int32_t id, float x, float y, float z);
    // The object's PlayAnimation; the callback id comes back with its animation events.
    static void PlayAnimation(int32_t id, int32_t animation, bool immediate, int32_t callbackId);
    // Characters only; other kinds ignore it.
    static void ActionPartRotateTo(int32_t id, float x, float y, float z, float w);
    static bool CheckObjectUseHerdAnimation(int32_t id);
    // useInstancing of HerdAnimationMgr (made on first use).
    static bool GetHerdAnimationUsing();
    static void SetHerdAnimationUsing(bool use);
    // Every AnimationID and AnimEventsType value, in value order.
    static std::vector<int32_t> GetAnimationIDArray();
    static std::vector<int32_t> GetAnimEventsTypeArray();
};

}  // namespace Kiv

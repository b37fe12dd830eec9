#pragma once
// The kinds of object event reported to Lua.
#include <cstdint>

namespace Kiv::B3::Base {

enum class CallbackCs2LuaType : int32_t {
    OnHitAction = 1,
    OnEndAction = 2,
    OnFinishAction = 3,
    DeleteObject = 4,  // nothing raises it
    OnGotoEnd = 5,     // never reaches Lua
    OnEffectAction = 6,
};

}  // namespace Kiv::B3::Base

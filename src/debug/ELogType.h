#pragma once
// The kinds of page the debug console can show.
#include <cstdint>

namespace Kiv {

enum class ELogType : int32_t {
    None = 0,
    DebugLog = 1,
    LuaObjCount = 2,
    LuaPerfTime = 3,
    FuncProfiler = 4,
    AssetCount = 5,
    SceneObj = 6,
    Sdk = 7,
    Count = 8,
};

}  // namespace Kiv

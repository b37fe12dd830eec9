#pragma once
// One entry of a LuaList.
#include <cstdint>
#include <string>

namespace Kiv {

class LuaFileInfo {
public:
    std::string strmd5;
    int32_t size = 0;
    std::string flag;
};

}  // namespace Kiv

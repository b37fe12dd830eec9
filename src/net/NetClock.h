#pragma once
// Local wall-clock time as ticks of 100 ns since 0001-01-01, the stamp network events carry, and
// its text form "yyyy-MM-dd HH-mm-ss.fff" used in connection failure texts.
#include <cstdint>
#include <string>

namespace Kiv {

class NetClock {
public:
    static int64_t NowTicks();
    static std::string FormatTicks(int64_t ticks);
};

}  // namespace Kiv

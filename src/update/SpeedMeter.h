#pragma once
// The download speed the update progress shows: the bytes of the frames since the speed was last
// shown, over the seconds since the last tick; a tick comes at most every kTickSeconds.
#include <cstdint>
#include <string>

namespace Kiv {

struct SpeedMeter {
    static constexpr double kTickSeconds = 0.5;

    void Add(int64_t frameBytes) { bytes += frameBytes; }
    // "{0:0.0} {1}" of the bytes per second over `seconds` (0 B without an interval); the count
    // starts again.
    std::string Take(double seconds);

    int64_t bytes = 0;
};

}  // namespace Kiv

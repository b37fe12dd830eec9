/*
 * Turns the system clock into local-time ticks and ticks into text, keeping no state between
 * calls.
 */
#include "net/NetClock.h"

#include <chrono>
#include <ctime>

#include "util/Format.h"

namespace Kiv {

int64_t NetClock::NowTicks() {
    auto now = std::chrono::system_clock::now();
    int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    std::time_t t = std::time_t(ns / 1000000000);
    // The zone offset in force at that instant, daylight saving included, shifts UTC to local
    // time.
    std::tm local{};
    localtime_r(&t, &local);
    return kUnixEpochTicks + ns / 100 + int64_t(local.tm_gmtoff) * kTicksPerSecond;
}

std::string NetClock::FormatTicks(int64_t ticks) {
    try {
        return FormatDateTime(TicksToDateTime(ticks), "yyyy-MM-dd HH-mm-ss.fff");
    } catch (const std::exception&) {
        return "0001-01-01 00-00-00.000";
    }
}

}  // namespace Kiv

#include "net/NetClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Kiv {

namespace {
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01 in ticks since year 1
}  // namespace

int64_t NetClock::NowTicks() {
    auto now = std::chrono::system_clock::now();
    int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    std::time_t t = std::time_t(ns / 1000000000);
    std::tm local{};
    localtime_r(&t, &local);
    return kUnixEpochTicks + ns / 100 + int64_t(local.tm_gmtoff) * kTicksPerSecond;
}

std::string NetClock::FormatTicks(int64_t ticks) {
    // The ticks already hold local time, so they are broken down as UTC.
    int64_t unixTicks = ticks - kUnixEpochTicks;
    int64_t secs = unixTicks / kTicksPerSecond;
    int64_t rem = unixTicks % kTicksPerSecond;
    if (rem < 0) {
        rem += kTicksPerSecond;
        --secs;
    }
    std::time_t t = std::time_t(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d-%02d-%02d.%03d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  int(rem / 10000));
    return buf;
}

}  // namespace Kiv

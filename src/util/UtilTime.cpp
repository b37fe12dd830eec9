// Util: clock values, duration and size texts.
#include <time.h>

#include <chrono>

#include "util/Format.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// Supplies clock values and turns durations, ticks and byte counts into display text. GetTime and
// NewUrlSuffix both read the clock here, so a host hook replaces it for both.
std::chrono::system_clock::time_point Now() {
    const auto& now = Util::host().now;
    return now ? now() : std::chrono::system_clock::now();
}

}  // namespace

int64_t Util::GetTime() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(Now().time_since_epoch()).count();
}

std::string Util::NewUrlSuffix() {
    using namespace std::chrono;
    auto now = Now();
    time_t seconds = system_clock::to_time_t(now);
    struct tm local {};
    localtime_r(&seconds, &local);
    double micros = double(duration_cast<microseconds>(now.time_since_epoch()).count());
    // The zone offset is in seconds, so UTC+8 adds 28800 * 1000 ms; the fraction of a millisecond
    // is kept.
    double ms = micros / 1000.0 + double(local.tm_gmtoff) * 1000.0;
    return FormatArg(ms).ToString();
}

std::string Util::GetLogDateStr(int64_t ticks) {
    return FormatDateTime(TicksToDateTime(ticks), "yyyy-MM-dd HH-mm-ss.fff");
}

std::string Util::TimeToString(float t) {
    // Float arithmetic, each division truncated toward zero.
    auto trunc = [](float v) -> int64_t {
        // Written so that NaN fails as well, since converting it or an out-of-range float to an
        // integer is undefined.
        if (!(v > -9e18f && v < 9e18f)) return 0;
        return int64_t(v);
    };
    // For 93784 seconds: 1 day leaves 7384, then 2 hours, 3 minutes and 4 seconds. Only the two
    // largest units are shown, here 1 and "02".
    int64_t days = trunc(t / 86400.0f);
    float r = t - float(days) * 86400.0f;
    int64_t hours = trunc(r / 3600.0f);
    int64_t minutes = trunc((r - float(hours) * 3600.0f) / 60.0f);
    int64_t seconds = trunc(r - float(hours) * 3600.0f - float(minutes) * 60.0f);
    if (days > 0) return Format(TEXTWithoutLua("{0}天{1}时"), days, Format("{0:D2}", hours));
    if (hours > 0) return Format(TEXTWithoutLua("{0}时{1}分"), hours, Format("{0:D2}", minutes));
    if (minutes > 0)
        return Format(TEXTWithoutLua("{0}分{1}秒"), minutes, Format("{0:D2}", seconds));
    return Format(TEXTWithoutLua("{0}秒"), seconds);
}

std::string Util::GetShowUnitByBytes(float n, const std::optional<std::string>& format) {
    size_t i = 0;
    // Exactly 1024 stays in the smaller unit, while 1536 becomes 1.50 of the next. The index stops
    // at the last unit, however large the number.
    while (n > 1024.0f && i < units.size() - 1) {
        n /= 1024.0f;
        ++i;
    }
    const std::string& f = format && !format->empty() ? *format : std::string("{0:0.00}{1}");
    return Format(f, n, units[i]);
}

}  // namespace Kiv

/*
 * Checks Util's text and clock helpers against known inputs: durations, byte sizes, the current
 * time and log dates. Where a result depends on translation or on the clock, a test puts its own
 * function into the shared Util::host() hooks, calls the helper and compares. The fixture copies
 * those hooks before a test and puts them back afterwards, so a replacement does not reach the
 * next test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "util/Format.h"
#include "util/Util.h"

namespace {

using Kiv::Util;

struct UtilTimeTest : ::testing::Test {
    // Hooks that other layers install at start-up stay for the next test.
    Kiv::UtilHost savedHost = Kiv::Util::host();
    void TearDown() override { Util::host() = savedHost; }
};

TEST_F(UtilTimeTest, DurationTexts) {
    struct Case {
        float seconds;
        const char* text;
    };
    // From a minute up the two largest units are shown and the rest is cut, not rounded: 3725 s is
    // 1 h 2 min 5 s and gives 1时02分.
    const Case cases[] = {
        {0, "0秒"},          {59, "59秒"},       {59.9f, "59秒"},    {60, "1分00秒"},
        {65, "1分05秒"},     {3599, "59分59秒"}, {3600, "1时00分"},  {3725, "1时02分"},
        {86399, "23时59分"}, {86400, "1天00时"}, {90061, "1天01时"}, {864000, "10天00时"},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::TimeToString(c.seconds), c.text) << c.seconds;
    // The format texts are translated (without Lua) before they are filled.
    Util::host().textWithoutLua = [](const std::string& s) {
        if (s == "{0}分{1}秒") return std::string("{0}m{1}s");
        return s;
    };
    EXPECT_EQ(Util::TimeToString(65), "1m05s");
    EXPECT_EQ(Util::TimeToString(3725), "1时02分");
}

TEST_F(UtilTimeTest, SizeTexts) {
    struct Case {
        float bytes;
        const char* text;
    };
    // The unit changes above 1024, not at it: 1024 stays in B, while 1025 / 1024 is shown as
    // 1.00KB. MB is kept even for 5120 of them.
    const Case cases[] = {
        {0, "0.00B"},
        {1024, "1024.00B"},
        {1025, "1.00KB"},
        {1536, "1.50KB"},
        {1048576, "1024.00KB"},
        {1048577, "1.00MB"},
        {5.0f * (1 << 30), "5120.00MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::GetShowUnitByBytes(c.bytes, std::nullopt), c.text) << c.bytes;
    EXPECT_EQ(Util::GetShowUnitByBytes(1536, std::string("")), "1.50KB");
    EXPECT_EQ(Util::GetShowUnitByBytes(1536, std::string("{1}:{0:0.0}")), "KB:1.5");
}

TEST_F(UtilTimeTest, ClockValues) {
    using namespace std::chrono;
    const auto fixed = system_clock::time_point(milliseconds(1766745600123) + microseconds(456));
    // The lambda refers to the local time point, so the hook is cleared again before the test
    // ends.
    Util::host().now = [&] { return fixed; };
    EXPECT_EQ(Util::GetTime(), 1766745600123);
    // Local milliseconds with their fraction: UTC plus the zone's offset, whatever the zone.
    double local = std::strtod(Util::NewUrlSuffix().c_str(), nullptr);
    double offsetMs = local - 1766745600123.456;
    EXPECT_NEAR(std::fmod(std::fabs(offsetMs), 900000.0), 0.0, 0.01) << offsetMs;  // whole quarters
    EXPECT_LE(std::fabs(offsetMs), 14 * 3600000.0);
    EXPECT_NE(Util::NewUrlSuffix().find('.'), std::string::npos);

    Util::host().now = nullptr;
    int64_t now = Util::GetTime();
    EXPECT_GT(now, 1700000000000);

    // The extra 4567 ticks are less than a millisecond and are cut from the text.
    const int64_t ticks = Kiv::kUnixEpochTicks + 1766745600123 * Kiv::kTicksPerMillisecond + 4567;
    EXPECT_EQ(Util::GetLogDateStr(ticks), "2025-12-26 10-40-00.123");
    EXPECT_THROW(Util::GetLogDateStr(-1), std::out_of_range);
}

}  // namespace

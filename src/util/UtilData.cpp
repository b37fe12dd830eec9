// Util: conversions, bit operations, numbers and random values.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <stdexcept>

#include "util/Format.h"
#include "util/TrimSpaces.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// Converts between numbers, text and raw bytes, and adds 32-bit shifts and random values. Text is
// trimmed, parsed strictly and then range-checked: malformed text throws invalid_argument, and a
// value outside the target integer type throws overflow_error instead of wrapping. Random draws
// share one engine, guarded by a mutex.
[[noreturn]] void Overflow(const char* type) {
    throw std::overflow_error(std::string("Value was either too large or too small for an ") +
                              type + ".");
}

[[noreturn]] void BadFormat(std::string_view text) {
    throw std::invalid_argument("Input string was not in a correct format: \"" + std::string(text) +
                                "\"");
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Integer text: optional blanks, an optional sign, decimal digits, optional blanks.
int64_t ParseInteger(std::string_view text, int64_t min, int64_t max, const char* type) {
    std::string_view s = TrimSpaces(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Empty text, blanks alone or a lone sign end here.
    if (s.empty()) BadFormat(text);
    // Accumulate as a negative number so that the minimum value fits.
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') BadFormat(text);
        int d = c - '0';
        // Tests ahead of the multiplication, which could itself overflow. With v at
        // -922337203685477580, a final digit 8 passes and gives exactly the minimum, while 9 is
        // refused.
        if (v < (std::numeric_limits<int64_t>::min() + d) / 10) Overflow(type);
        v = v * 10 - d;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits, so negating it would overflow.
        if (v == std::numeric_limits<int64_t>::min()) Overflow(type);
        v = -v;
    }
    // Applies the caller's narrower range: "2147483648" parses well but is refused for Int32.
    if (v < min || v > max) Overflow(type);
    return v;
}

double ParseDouble(std::string_view text) {
    std::string s(TrimSpaces(text));
    if (s.empty()) BadFormat(text);
    // Only plain decimal forms: no hexadecimal floats, no "inf"/"nan" words.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            BadFormat(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.2.3" or "1e" leaves a rest and is
    // rejected.
    if (end != s.c_str() + s.size()) BadFormat(text);
    return v;
}

// Hold this mutex around every use of RandomEngine(), since drawing a number changes the engine's
// state.
std::mutex g_randomMutex;
std::mt19937& RandomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

}  // namespace

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

int32_t Util::Int(double value) {
    double r = RoundHalfToEven(value);
    // The rounded value is tested because rounding can cross a limit. NaN needs its own test, as
    // its comparisons with both bounds are false.
    if (std::isnan(r) || r < -2147483648.0 || r > 2147483647.0) Overflow("Int32");
    return int32_t(r);
}

int32_t Util::Int(int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX) Overflow("Int32");
    return int32_t(value);
}

int32_t Util::Int(std::string_view text) {
    return int32_t(ParseInteger(text, INT32_MIN, INT32_MAX, "Int32"));
}

int64_t Util::Long(double value) {
    double r = RoundHalfToEven(value);
    // 2^63 is the first double past the range.
    if (std::isnan(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        Overflow("Int64");
    return int64_t(r);
}

int64_t Util::Long(std::string_view text) {
    return ParseInteger(text, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max(), "Int64");
}

float Util::Float(double value) {
    float f = float(value);
    return float(RoundHalfToEven(double(f), 2));
}

float Util::Float(std::string_view text) {
    double v = ParseDouble(text);
    // Catches a finite double too large for a float, such as 1e39. Text like "1e400" is already
    // infinite as a double and is not stopped here.
    if (std::isinf(float(v)) && !std::isinf(v)) Overflow("Single");
    return Float(v);
}

// Drops the fraction instead of rounding: 2.9 gives 2 and -2.9 gives -2.
int32_t Util::ConvertFloatToInt(float value) {
    double t = std::trunc(double(value));
    if (std::isnan(t) || t < -2147483648.0 || t > 2147483647.0) Overflow("Int32");
    return int32_t(t);
}

std::string Util::ToHex(int32_t value) {
    return Format("{0:X2}", value);
}

int32_t Util::BitLshift(int32_t n, int32_t c) {
    // Only the low five bits of the count matter: 33 shifts by 1 and -1 by 31. Shifting as
    // unsigned lets high bits fall off without signed overflow.
    return int32_t(uint32_t(n) << (uint32_t(c) & 31u));
}

int32_t Util::BitRshift(int32_t n, int32_t c) {
    // The sign is kept: -8 shifted by 1 is -4.
    return n >> (uint32_t(c) & 31u);
}

double Util::ByteToNumber(std::string_view bytes) {
    if (bytes.size() < 8)
        throw std::invalid_argument("ByteToNumber needs 8 bytes, got " +
                                    std::to_string(bytes.size()));
    uint64_t bits = 0;
    // Byte 0 is the least significant, whatever the machine's byte order. Bytes after the eighth
    // are ignored.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | uint8_t(bytes[size_t(i)]);
    return std::bit_cast<double>(bits);
}

// Inverse of ByteToNumber: 1.0 has the bits 0x3FF0000000000000 and becomes six zero bytes, then F0
// and 3F.
std::string Util::NumberToByte(double value) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i) out[size_t(i)] = char((bits >> (8 * i)) & 0xFF);
    return out;
}

// `max` is excluded: (1, 4) yields 1, 2 or 3. An empty or reversed range returns `min` without
// drawing.
int32_t Util::Random(int32_t min, int32_t max) {
    if (max <= min) return min;
    std::lock_guard lock(g_randomMutex);
    std::uniform_int_distribution<int64_t> d(min, int64_t(max) - 1);
    return int32_t(d(RandomEngine()));
}

float Util::Random(float min, float max) {
    // Written as a negation so that a NaN bound also returns `min`.
    if (!(max > min)) return min;
    std::lock_guard lock(g_randomMutex);
    // Both ends inclusive: draw on a fine integer grid over [0, 1].
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    // A float holds each integer up to 2^24 exactly, so t can be exactly 0 or 1.
    float t = float(d(RandomEngine())) / float(1u << 24);
    float v = min + (max - min) * t;
    // Rounding in the line above may land just past `max`, hence the clamp.
    return v > max ? max : v;
}

}  // namespace Kiv

#pragma once
// Composite formatting with numbered placeholders: Format("{0} of {1}", a, b). "{{" and "}}" are
// literal braces; a placeholder whose index has no argument is left as written. A placeholder may
// carry a format after a colon, with the meaning the scripts and texts of the client expect:
//   standard numbers  D2 (at least two digits), X2/x (hexadecimal, negatives in two's complement
//                     of the argument's own width), F2, N2 (grouped), E, G, P, R;
//   custom numbers    "0.00", "#,##0.#", "00", "0%", with quoted or \-escaped literals.
// Numbers are rounded half away from zero on their shortest exact text (15 significant digits
// for doubles, 7 for floats), and written with the invariant culture ("." and ","). The
// alignment part ("{0,5}") is read and ignored.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Kiv {

struct FormatArg {
    std::variant<std::monostate, std::string, int64_t, uint64_t, double, bool> value;
    // Size in bytes of the argument's own type (4 for int32_t and float, 8 for int64_t and
    // double): hexadecimal negatives and the default precision of floats depend on it.
    uint8_t width = 8;

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(const char* s) {
        if (s) value = std::string(s);
    }
    FormatArg(std::string_view s) : value(std::string(s)) {}
    FormatArg(const std::string& s) : value(s) {}
    FormatArg(bool b) : value(b) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) FormatArg(T v)
        : width(uint8_t(sizeof(T))) {
        if constexpr (std::is_signed_v<T>)
            value = int64_t(v);
        else
            value = uint64_t(v);
    }
    template <class T>
    requires std::is_floating_point_v<T> FormatArg(T v)
        : value(double(v)), width(uint8_t(sizeof(T) < 8 ? 4 : 8)) {}
    template <class T>
    requires std::is_enum_v<T> FormatArg(T v) : value(int64_t(v)), width(uint8_t(sizeof(T))) {}

    // The argument as plain text (no format pattern).
    std::string ToString() const;
    // The argument written with a format pattern ("X2", "0.00", ...); an empty
    // pattern is ToString.
    std::string ToString(std::string_view spec) const;
};

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return FormatComposite(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

// Rounding as the scripts' platform does it: to the nearest integer, ties to the even one.
double RoundHalfToEven(double value);
// To `decimals` places (0..15): scaled, rounded half to even, scaled back.
double RoundHalfToEven(double value, int decimals);

// A calendar date and time of day (proleptic Gregorian, no time zone).
struct DateTimeParts {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
    int tick = 0;  // 100-nanosecond units below the millisecond (0..9999)
    bool operator==(const DateTimeParts&) const = default;
};

// Ticks are 100-nanosecond units since 0001-01-01 00:00:00. Negative ticks and ticks past
// 9999-12-31 are out of range and throw std::out_of_range.
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 864000000000;
constexpr int64_t kMaxTicks = 3155378975999999999;
// Ticks of 1970-01-01 00:00:00.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
DateTimeParts TicksToDateTime(int64_t ticks);
int64_t DateTimeToTicks(const DateTimeParts& parts);

// Custom date format: yyyy yy y, MM M, dd d, HH H, hh h, mm m, ss s, fff ff f (and FFF: without
// trailing zeros), tt t; other letters and characters are copied, quoted text and \x literally.
std::string FormatDateTime(const DateTimeParts& parts, std::string_view format);

}  // namespace Kiv

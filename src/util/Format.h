#pragma once
// Composite formatting with numbered placeholders: Format("{0} of {1}", a, b). "{{" and "}}" are
// literal braces; a placeholder whose index has no argument is left as written.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Kiv {

struct FormatArg {
    std::variant<std::monostate, std::string, int64_t, uint64_t, double, bool> value;

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(const char* s) {
        if (s) value = std::string(s);
    }
    FormatArg(std::string_view s) : value(std::string(s)) {}
    FormatArg(const std::string& s) : value(s) {}
    FormatArg(bool b) : value(b) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) FormatArg(T v) {
        if constexpr (std::is_signed_v<T>)
            value = int64_t(v);
        else
            value = uint64_t(v);
    }
    template <class T>
    requires std::is_floating_point_v<T> FormatArg(T v) : value(double(v)) {}
    template <class T>
    requires std::is_enum_v<T> FormatArg(T v) : value(int64_t(v)) {}

    // The argument as plain text (no format specification).
    std::string ToString() const;
};

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return FormatComposite(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

}  // namespace Kiv

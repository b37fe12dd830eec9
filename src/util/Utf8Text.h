#pragma once
// The scripts hand texts over as UTF-8 bytes, while the text rules of the client count UTF-16
// units. These helpers walk UTF-8 by characters and convert to and from UTF-16 without losing
// anything: a lone surrogate travels as its 3-byte form (ED A0 80 ... ED BF BF), and a byte that
// starts no valid sequence is kept as it is wherever a helper copies text through.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv {

class Utf8Text {
public:
    struct Unit {
        char32_t codePoint;  // U+FFFD for an invalid byte
        uint32_t offset;     // where its bytes start
        uint8_t length;      // how many bytes it has
        bool valid;
    };

    static std::vector<Unit> Decode(std::string_view text);

    // Invalid bytes become U+FFFD.
    static std::u16string ToUtf16(std::string_view text);
    // Lone surrogates keep their 3-byte form.
    static std::string FromUtf16(std::u16string_view text);

    // Appends one code point; surrogate values are written in their 3-byte form.
    static void Append(std::string& out, char32_t codePoint);

    // Number of UTF-16 units the character takes.
    static int Utf16Length(char32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }
};

}  // namespace Kiv

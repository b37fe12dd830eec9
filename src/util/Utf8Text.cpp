/*
 * Decode is the tolerant reader: it splits bytes into units and never fails, marking each bad byte
 * instead. ToUtf16 builds on it, while FromUtf16 goes the other way and leaves the byte layout to
 * Append. Surrogate values are let through in both directions, so a lone one survives a round
 * trip; invalid bytes do not, as ToUtf16 makes them U+FFFD.
 */
#include "util/Utf8Text.h"

namespace Kiv {

std::vector<Utf8Text::Unit> Utf8Text::Decode(std::string_view text) {
    std::vector<Unit> units;
    // Each unit uses at least one byte, so this is enough.
    units.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        char32_t cp = 0;
        size_t len = 0;
        char32_t min = 0;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1F;
            len = 2;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0F;
            len = 3;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07;
            len = 4;
            min = 0x10000;
        }
        // Also rejects a sequence cut off by the end of the text, before its bytes are read.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
        if (ok && (cp < min || cp > 0x10FFFF)) ok = false;
        if (ok) {
            units.push_back({cp, uint32_t(i), uint8_t(len), true});
            i += len;
        } else {
            // Only one byte is skipped, so the next may start a valid character; a cut-off E2 82
            // gives two invalid units.
            units.push_back({0xFFFD, uint32_t(i), 1, false});
            ++i;
        }
    }
    return units;
}

std::u16string Utf8Text::ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const Unit& u : Decode(text)) {
        char32_t cp = u.codePoint;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper bits 0x3D give D83D, the lower ten 0x200 give DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string Utf8Text::FromUtf16(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the most needed, since a pair takes four for its two units.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        Append(out, c);
    }
    return out;
}

void Utf8Text::Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        // Values above U+10FFFF are written as U+FFFD.
        out += "\xEF\xBF\xBD";
    }
}

}  // namespace Kiv

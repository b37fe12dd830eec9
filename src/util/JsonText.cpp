/*
 * Rewrites JSON text in single left-to-right passes that copy the input to a new string and change
 * only what they recognise. ModifyJson tracks whether it is inside a string literal and quotes
 * bare integer keys outside one; DealWithUnicode ignores that context and turns unicode escapes
 * into UTF-8. Neither validates the JSON: text they do not recognise is copied through without an
 * error.
 */
#include "util/JsonText.h"

#include <cctype>

namespace Kiv {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of "\uXXXX" at text[i] (the backslash), or -1.
int EscapeAt(std::string_view text, size_t i) {
    // The length is tested first, so i may lie past the end, as when DealWithUnicode looks for a
    // low surrogate after the last escape.
    if (i + 6 > text.size() || text[i] != '\\' || (text[i + 1] != 'u' && text[i + 1] != 'U'))
        return -1;
    int v = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        int h = HexValue(text[k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// The size of the code point picks the number of bytes: 0x4E2D takes three, E4 B8 AD. A surrogate
// value would be encoded like any other, so the caller has to filter those out first.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string JsonText::ModifyJson(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (inString) {
            out += c;
            // The escaped character is copied together with its backslash, so an escaped quote
            // does not end the string.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        // An optional minus and digits directly followed by a colon: a bare integer key.
        size_t j = i;
        if (text[j] == '-') ++j;
        size_t digits = j;
        while (j < text.size() && IsDigit(text[j])) ++j;
        // In {12:"a"} the digits end right at the colon, so the key comes out as "12". In [12,3]
        // no colon follows and the run is copied unchanged; a lone minus has no digits and is
        // copied too.
        if (j > digits && j < text.size() && text[j] == ':') {
            out += '"';
            out.append(text.substr(i, j - i));
            out += "\":";
            i = j + 1;
            continue;
        }
        if (j > i) {
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string JsonText::DealWithUnicode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\\') {
            out += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {  // an escaped backslash stays as it is
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        int u = EscapeAt(text, i);
        if (u < 0) {
            out += text[i++];
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            int low = EscapeAt(text, i + 6);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) +
                                    (static_cast<uint32_t>(low) - 0xDC00));
                i += 12;
                continue;
            }
            out.append(text.substr(i, 6));  // a lone surrogate has no character
            i += 6;
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            out.append(text.substr(i, 6));
            i += 6;
            continue;
        }
        AppendUtf8(out, static_cast<uint32_t>(u));
        i += 6;
    }
    return out;
}

}  // namespace Kiv

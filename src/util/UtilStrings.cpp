// Util: string tests and transforms, and the scripts' entry points of the word filter.
#include <algorithm>

#include "util/Filter.h"
#include "util/Util.h"
#include "util/Utf8Text.h"

namespace Kiv {

namespace {

// Tests, trims and rewrites UTF-8 text, and passes script calls on to the word filter. Methods
// that work per character walk the units from Utf8Text::Decode and copy their source bytes through
// Bytes, so what they keep stays byte for byte the same. The filtering calls first turn
// non-characters into spaces, while the validity calls hand over the text as it came. Patterns
// live in Filter, with separate calls for general and chat ones.
std::string_view Bytes(std::string_view text, const Utf8Text::Unit& u) {
    return text.substr(u.offset, u.length);
}

// Covers only values up to U+FFFF; callers judge higher ones themselves. U+2006 is a space in
// Unicode but is handled like the non-characters here.
bool IsNonCharacterUnit(char32_t cp) {
    return cp == 0x2006 || (cp >= 0xFDD0 && cp <= 0xFDEF) || cp == 0xFFFE || cp == 0xFFFF;
}

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

}  // namespace

// Takes what follows the last underscore: "item_12_345" gives "345", a text without one comes back
// whole, and a trailing one gives an empty string.
std::string Util::Uid(std::string_view text) {
    size_t cut = text.rfind('_');
    return std::string(cut == std::string_view::npos ? text : text.substr(cut + 1));
}

bool Util::IsNumeric(std::string_view text) {
    if (text.empty()) return false;
    // Unicode number characters (decimal digits of every script, letter-like and other
    // numbers), judged per UTF-16 unit: a character above U+FFFF is two surrogate units.
    return Filter::IsMatch(std::string(text), "^\\p{N}+\\z", 0);
}

// Accepts ASCII digits only, so a sign or decimal point fails. An empty text passes, unlike in
// IsNumeric.
bool Util::IsNumber(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reverses whole decoded units, since reversing bytes would break every multi-byte character.
std::string Util::ReverseString(std::string_view text) {
    std::vector<Utf8Text::Unit> units = Utf8Text::Decode(text);
    std::string out;
    out.reserve(text.size());
    for (auto it = units.rbegin(); it != units.rend(); ++it) out += Bytes(text, *it);
    return out;
}

// Returns the first run of ASCII digits, or the last with isLast: "npc12_007" gives "12" or "007".
// Leading zeros stay, and no digits gives an empty string.
std::string Util::GetNameId(std::string_view text, bool isLast) {
    std::string found;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] >= '0' && text[i] <= '9') {
            size_t start = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
            found = std::string(text.substr(start, i - start));
            if (!isLast) return found;
        } else {
            // Stepping by bytes works because no byte of a multi-byte UTF-8 character falls in the
            // digit range.
            ++i;
        }
    }
    return found;
}

std::string Util::TrimChineseSpace(std::string_view text) {
    while (text.starts_with(kIdeographicSpace)) text.remove_prefix(kIdeographicSpace.size());
    while (text.ends_with(kIdeographicSpace)) text.remove_suffix(kIdeographicSpace.size());
    return std::string(text);
}

void Util::FilterAddPattern(const std::string& pattern) {
    Filter::AddPattern(pattern);
}
void Util::FilterAddChatPattern(const std::string& pattern) {
    Filter::AddChatPattern(pattern);
}
void Util::FilterClearPattern() {
    Filter::Clear();
}

std::string Util::FilterString(const std::string& text) {
    return Filter::FilterStringInConfig(ReplaceNonCharacters(text, U' '), "*");
}

std::string Util::FilterChatString(const std::string& text) {
    return Filter::FilterChatStringInConfig(ReplaceNonCharacters(text, U' '), "*");
}

bool Util::IsValidString(const std::string& text) {
    return Filter::IsValidStringInConfig(text);
}

bool Util::IsValidChatString(const std::string& text) {
    return Filter::IsValidChatStringInConfig(text);
}

std::string Util::ReplaceNonCharacters(std::string_view text, char32_t replacement) {
    std::string out;
    out.reserve(text.size());
    for (const auto& u : Utf8Text::Decode(text)) {
        // Above U+FFFF the last two code points of each plane are replaced: U+1FFFE masks to
        // 0xFFFE. Undecodable units are never replaced.
        bool replace = u.valid && (u.codePoint >= 0x10000 ? (u.codePoint & 0xFFFF) >= 0xFFFE
                                                          : IsNonCharacterUnit(u.codePoint));
        if (replace)
            Utf8Text::Append(out, replacement);
        else
            out +=
                Bytes(text, u);  // everything else unchanged, lone surrogates and stray bytes too
    }
    return out;
}

bool Util::IsCharacter(char32_t cp) {
    return !(cp == 0x2006 || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFF) >= 0xFFFE);
}

// True for ordinary text characters as well, such as "A"; containsEmoji relies on the failures.
bool Util::IsEmojiCharacter(char32_t cp) {
    return cp == 0x0 || cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Anything above U+FFFF counts, and so do control characters other than null, tab and line breaks.
// A symbol such as U+2600 does not.
bool Util::containsEmoji(std::string_view text) {
    for (const auto& u : Utf8Text::Decode(text)) {
        // A character above U+FFFF is a surrogate pair, and no surrogate half passes the test.
        if (u.codePoint >= 0x10000 || !IsEmojiCharacter(u.codePoint)) return true;
    }
    return false;
}

std::string Util::FilterEmoji(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const auto& u : Utf8Text::Decode(text)) {
        // Removes a narrower set than containsEmoji reports: U+1F600 lies outside this range and
        // stays.
        if (u.valid && u.codePoint >= 0x1F300 && u.codePoint <= 0x1F5FF) continue;
        out += Bytes(text, u);
    }
    return out;
}

}  // namespace Kiv

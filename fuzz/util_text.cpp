// Outside text through the util helpers: a word-filter pattern and a chat line (split at the
// first newline), and the same bytes as Base64 and as gzip. Nothing may crash, hang past the
// match limits, or inflate past the cap.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "util/Filter.h"
#include "util/Util.h"
#include "util/Utf8Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet =
        (Engine::Debug::SetConsoleEcho(false), Kiv::Util::maxInflatedBytes = 1 << 20, true);
    (void)quiet;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\n');
    std::string pattern = input.substr(0, cut);
    std::string text = cut == std::string::npos ? input : input.substr(cut + 1);
    try {
        (void)Kiv::Filter::Replace(text, pattern, "*", 0, nullptr);
        (void)Kiv::Filter::IsMatch(text, pattern, 1);
    } catch (const std::exception&) {
    }
    (void)Kiv::Util::ReplaceNonCharacters(input, U' ');
    (void)Kiv::Util::ReverseString(input);
    (void)Kiv::Util::FilterEmoji(input);
    (void)Kiv::Util::containsEmoji(input);
    (void)Kiv::Utf8Text::FromUtf16(Kiv::Utf8Text::ToUtf16(input));
    try {
        (void)Kiv::Util::Decompress(input);
    } catch (const std::exception&) {
    }
    try {
        (void)Kiv::Util::Gunzip(input);
    } catch (const std::exception&) {
    }
    return 0;
}

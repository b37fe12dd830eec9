#pragma once
// UTF-8 <-> UTF-32 for text that reaches fonts and text layout. Scripts hand over bytes that may
// not be valid UTF-8: every byte that does not start a well-formed sequence (overlong forms,
// surrogates and values above U+10FFFF included) becomes one U+FFFD, so decoding never fails.
#include <string>
#include <string_view>

namespace Engine {

std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);
// Appends the UTF-8 form of one code point (U+FFFD for a value that is no scalar value).
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace Engine

#pragma once
// The word lists that the scripts supply at run time as regular expressions, one general and one
// for chat, and the masking and validity tests that apply them to player text.
//
// Patterns use the Perl-style syntax of the scripts' platform and match UTF-16 units (so "\p{Cs}"
// finds both halves of an emoji and "\u4e00" is a character escape). Each pattern is compiled once
// and cached. Matching is bounded: a pattern that backtracks past its limits on some text fails
// that call with an error instead of running on. An invalid pattern is added without complaint and
// fails, with its compile error, every call that applies it (until Clear).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv {

// A pattern that does not compile or exceeds its match limits.
class RegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Option flags of FilteString / FilterChatString, by their numbers on the scripts' platform.
enum class RegexOptions : int32_t {
    None = 0,
    IgnoreCase = 1,
    Multiline = 2,
    ExplicitCapture = 4,
    Compiled = 8,
    Singleline = 16,
    IgnorePatternWhitespace = 32,
    RightToLeft = 64,
    ECMAScript = 256,
    CultureInvariant = 512,
};

class Filter {
public:
    static std::vector<std::string> regexList;
    static std::vector<std::string> regexChatList;

    static void AddPattern(const std::string& pattern);
    static void AddChatPattern(const std::string& pattern);
    static void Clear();

    // Every match of each pattern, in list order, becomes one `replacement`; each pattern sees
    // the output of the previous one.
    static std::string FilterStringInConfig(const std::string& text,
                                            const std::string& replacement);
    static std::string FilterChatStringInConfig(const std::string& text,
                                                const std::string& replacement);
    // True when no pattern of the list matches anywhere in the text.
    static bool IsValidStringInConfig(const std::string& text);
    static bool IsValidChatStringInConfig(const std::string& text);

    // One replacement with the given pattern and option flags (RegexOptions values or'ed).
    static std::string FilteString(const std::string& text, const std::string& pattern,
                                   const std::string& replacement, int32_t options);
    static std::string FilterChatString(const std::string& text, const std::string& pattern,
                                        const std::string& replacement, int32_t options);

    // Limits of one match attempt (PCRE2 match and depth limits, and its heap in KiB).
    static uint32_t matchLimit;
    static uint32_t depthLimit;
    static uint32_t heapLimitKiB;

    // Replaces every match of `pattern` in `text`; true in `matched` when something matched.
    static std::string Replace(const std::string& text, const std::string& pattern,
                               const std::string& replacement, int32_t options, bool* matched);
    static bool IsMatch(const std::string& text, const std::string& pattern, int32_t options);

    // Compiled patterns kept (for tests).
    static size_t CachedPatternCount();
};

}  // namespace Kiv

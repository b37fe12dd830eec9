/*
 * Checks the word filter in Kiv::Filter. Patterns are added to a process-wide list, and filtering
 * or validity calls then run the text against that list; a second list serves chat. Other calls
 * skip the lists and pass one pattern straight to Replace, FilteString or IsMatch, which pins down
 * the regex dialect and the limits on backtracking. Because the lists outlive a test, the fixture
 * clears them before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"
#include "util/Debugger.h"
#include "util/Filter.h"

namespace {

using Kiv::Filter;

// The lists are static state, so clearing on both sides keeps a pattern of one test from changing
// the result of another. Console echo is switched off because invalid patterns log errors.
struct FilterTest : ::testing::Test {
    void SetUp() override {
        Filter::Clear();
        Engine::Debug::SetConsoleEcho(false);
    }
    void TearDown() override {
        Filter::Clear();
        Engine::Debug::SetConsoleEcho(true);
    }
};

TEST_F(FilterTest, EmptyListsChangeNothing) {
    // The byte 0xFF is never valid UTF-8. With no patterns it must come back as it was, not as a
    // replacement character.
    EXPECT_EQ(Filter::FilterStringInConfig("anything \xff bytes", "*"), "anything \xff bytes");
    EXPECT_TRUE(Filter::IsValidStringInConfig("anything"));
    EXPECT_TRUE(Filter::IsValidChatStringInConfig(""));
}

TEST_F(FilterTest, PatternsApplyInOrderOneReplacementPerMatch) {
    Filter::AddPattern("ab");
    Filter::AddPattern("b");
    // The second pattern runs on the output of the first: "abb" becomes "*b" through "ab", then
    // "**" through "b".
    EXPECT_EQ(Filter::FilterStringInConfig("abb", "*"), "**");
    Filter::Clear();
    Filter::AddPattern("bad");
    EXPECT_EQ(Filter::FilterStringInConfig("badbad", "*"), "**");
    EXPECT_EQ(Filter::FilterStringInConfig("Bad", "*"), "Bad");
    EXPECT_FALSE(Filter::IsValidStringInConfig("so bad"));
    EXPECT_TRUE(Filter::IsValidStringInConfig("so Bad"));
    // The chat list is separate.
    EXPECT_TRUE(Filter::IsValidChatStringInConfig("so bad"));
    // Matching is case-sensitive by default, so a pattern that should ignore case has to say so
    // itself with an inline (?i).
    Filter::AddChatPattern("(?i)bad");
    EXPECT_EQ(Filter::FilterChatStringInConfig("BAD words", "*"), "* words");
}

TEST_F(FilterTest, DialectOfTheScripts) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* expected;
    };
    // U+1F600 is one code point but two UTF-16 units, so \p{Cs} yields two stars while the
    // high-low pair pattern yields one. Literals are split before "b" and "12b" because a hex
    // escape would otherwise swallow the following hex digits.
    const Case cases[] = {
        // \u escapes and Chinese characters as single units
        {"[\\u4e00-\\u9fa5]+", "ab中文cd", "ab*cd"},
        {"坏蛋", "你是坏蛋吗", "你是*吗"},
        // \p{Cs} sees both halves of an emoji
        {"\\p{Cs}",
         "a\xF0\x9F\x98\x80"
         "b",
         "a**b"},
        {"[\\uD800-\\uDBFF][\\uDC00-\\uDFFF]", "x\xF0\x9F\x98\x80y", "x*y"},
        // \d is Unicode-aware; Unicode categories; alternation and quantifiers
        {"\\d+",
         "a\xD9\xA3"
         "12b",
         "a*b"},
        {"\\p{Han}+", "中a", "*a"},
        {"f(u|oo)+k", "fook fuuk fk", "* * fk"},
        {"\\x41", "ABA", "*B*"},
        // empty matches put a replacement between units, as on the scripts' platform
        {"x*", "ab", "*a*b*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Filter::Replace(c.text, c.pattern, "*", 0, nullptr), c.expected) << c.pattern;

    // The last argument is a set of option bits: 1 ignores case, 2 lets ^ and $ match at line
    // breaks, 16 lets the dot match a newline, and 64 is rejected with an exception. $0 in the
    // replacement inserts the matched text with its own case.
    EXPECT_EQ(Filter::FilteString("Hello hello", "hello", "[$0]", 1), "[Hello] [hello]");
    EXPECT_EQ(Filter::FilteString("a\nb", "^b$", "*", 2), "a\n*");
    EXPECT_EQ(Filter::FilteString("a\nb", "a.b", "*", 16), "*");
    EXPECT_THROW(Filter::FilteString("a", "a", "*", 64), Kiv::RegexError);
}

TEST_F(FilterTest, InvalidPatternFailsEveryCallUntilClear) {
    struct Recorder : Kiv::IDebugger {
        std::vector<std::string> messages;
        void Message(const Kiv::LogEventArgs& e) override { messages.push_back(e.Message); }
    };
    auto recorder = std::make_shared<Recorder>();
    Kiv::Debugger::AddDebugger(recorder);
    // A text of its own per run, since compile results are cached for the process.
    static int run = 0;
    const std::string broken = "(unclosed" + std::to_string(run++);
    Filter::AddPattern("good");
    Filter::AddPattern(broken);
    // Six calls throw although the first pattern is valid and "other text" matches nothing: a
    // broken entry is an error, not a pattern to skip.
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(Filter::FilterStringInConfig("good text", "*"), Kiv::RegexError);
        EXPECT_THROW(Filter::IsValidStringInConfig("other text"), Kiv::RegexError);
    }
    // Compiled once, so the compile error is logged once.
    Kiv::Debugger::RemoveDebugger(recorder);
    int compileLogs = 0;
    for (const auto& e : recorder->messages)
        if (e.find("invalid pattern \"" + broken + "\"") != std::string::npos) ++compileLogs;
    EXPECT_EQ(compileLogs, 1);
    try {
        Filter::IsValidStringInConfig("x");
    } catch (const Kiv::RegexError& e) {
        EXPECT_NE(std::string(e.what()).find(broken), std::string::npos);
    }
    Filter::Clear();
    EXPECT_EQ(Filter::FilterStringInConfig("good text", "*"), "good text");
}

TEST_F(FilterTest, CatastrophicPatternsStopAtTheirLimits) {
    // The closing "!" keeps $ from matching after the run of letters, so nested quantifiers would
    // try exponentially many ways to split 40 letters. The call must end in an exception, not in a
    // "no match" answer.
    const std::string hostile = std::string(40, 'a') + "!";
    for (const char* pattern : {"(a+)+$", "(a|aa)+$", "^(\\w+\\s?)*$", "(?:a|a?)+$"}) {
        EXPECT_THROW(Filter::IsMatch(hostile, pattern, 0), Kiv::RegexError) << pattern;
        EXPECT_THROW(Filter::Replace(hostile, pattern, "*", 0, nullptr), Kiv::RegexError)
            << pattern;
    }
    // Deep recursion is bounded too.
    EXPECT_THROW(Filter::IsMatch(std::string(100000, 'a') + "b!", "^(a|b)*$", 0), Kiv::RegexError);
    // Ordinary patterns on long texts are fine.
    EXPECT_TRUE(Filter::IsMatch(std::string(100000, 'a') + "bad", "bad", 0));
}

TEST_F(FilterTest, CompiledPatternsAreCached) {
    Filter::AddPattern("cache-me-[0-9]");
    Filter::IsValidStringInConfig("x");
    // The count is taken after the first use, when the pattern is already compiled. Fifty
    // different texts must not raise it, since the cache depends on patterns and not on texts.
    size_t n = Filter::CachedPatternCount();
    for (int i = 0; i < 50; ++i) Filter::IsValidStringInConfig("cache-me-" + std::to_string(i));
    EXPECT_EQ(Filter::CachedPatternCount(), n);
}

TEST_F(FilterTest, InvalidUtf8AndLoneSurrogatesSurvive) {
    // A lone high surrogate in its 3-byte form stays one unit and is matched by \p{Cs}.
    EXPECT_EQ(Filter::Replace("a\xED\xA0\x80z", "\\p{Cs}", "*", 0, nullptr), "a*z");
    // 0xC3 announces a two-byte character, but 0x28 cannot continue it. When a match forces the
    // text to be rebuilt, the stray byte becomes U+FFFD and "(" survives; without a match, the
    // next check gets the original bytes back.
    EXPECT_EQ(Filter::Replace("\xC3\x28 bad", "bad", "*", 0, nullptr), "\xEF\xBF\xBD( *");
    EXPECT_EQ(Filter::Replace("\xC3\x28 ok", "bad", "*", 0, nullptr), "\xC3\x28 ok");
}

}  // namespace

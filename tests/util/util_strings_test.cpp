/*
 * Checks Util's string helpers: picking ids and digits out of names, reversing and trimming,
 * character tests, and the entry points to the word filter. Most are pure functions on UTF-8 text,
 * but several results follow from viewing that text as UTF-16 units, where a character above
 * U+FFFF is two surrogates. The filter part shares static pattern lists and therefore clears them
 * at both ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "util/Filter.h"
#include "util/Util.h"

namespace {

using Kiv::Util;

const std::string kGrin = "\xF0\x9F\x98\x80";     // U+1F600, outside FilterEmoji's range
const std::string kCyclone = "\xF0\x9F\x8C\x80";  // U+1F300
const std::string kSymbol = "\xF0\x9F\x97\xBF";   // U+1F5FF

TEST(UtilStringsTest, IdsAndDigits) {
    // The id is whatever follows the last underscore. Without an underscore the whole text is the
    // id, and with a trailing one it is empty.
    EXPECT_EQ(Util::Uid("s1_10086"), "10086");
    EXPECT_EQ(Util::Uid("10086"), "10086");
    EXPECT_EQ(Util::Uid("a_b_"), "");
    // The flag picks between runs of digits: false takes the first, "12", and true the last, "3".
    // Leading zeros stay because the result is text.
    EXPECT_EQ(Util::GetNameId("hero_12_skin3", false), "12");
    EXPECT_EQ(Util::GetNameId("hero_12_skin3", true), "3");
    EXPECT_EQ(Util::GetNameId("hero", true), "");
    EXPECT_EQ(Util::GetNameId("007x", false), "007");

    // IsNumber accepts an empty string and IsNumeric does not, so the two are not interchangeable
    // as input checks. IsNumber also limits itself to ASCII digits, while IsNumeric takes digits
    // and number signs of other scripts.
    EXPECT_TRUE(Util::IsNumber(""));
    EXPECT_TRUE(Util::IsNumber("0123"));
    EXPECT_FALSE(Util::IsNumber("-1"));
    EXPECT_FALSE(Util::IsNumber("\xD9\xA3"));  // ARABIC-INDIC THREE

    EXPECT_FALSE(Util::IsNumeric(""));
    EXPECT_TRUE(Util::IsNumeric("123"));
    EXPECT_TRUE(Util::IsNumeric("\xD9\xA3\xD9\xA4"));  // other scripts' digits
    EXPECT_TRUE(Util::IsNumeric("\xE2\x85\xA7"));      // ROMAN NUMERAL EIGHT
    EXPECT_FALSE(Util::IsNumeric("12a"));
    EXPECT_FALSE(Util::IsNumeric("12\n"));
    EXPECT_FALSE(Util::IsNumeric("\xF0\x9D\x9F\x8E"));  // a digit above U+FFFF is two surrogates
}

TEST(UtilStringsTest, ReverseAndTrim) {
    EXPECT_EQ(Util::ReverseString("abc"), "cba");
    EXPECT_EQ(Util::ReverseString("中文a"), "a文中");
    // A surrogate pair stays whole (the sound form of reversing UTF-16 units).
    EXPECT_EQ(Util::ReverseString("a" + kGrin + "b"), "b" + kGrin + "a");
    EXPECT_EQ(Util::ReverseString(""), "");

    // U+3000, the full-width space. Trimming removes it from both ends and leaves ASCII blanks
    // alone, even at the ends.
    const std::string ideo = "\xE3\x80\x80";
    EXPECT_EQ(Util::TrimChineseSpace(ideo + ideo + "名 字" + ideo), "名 字");
    EXPECT_EQ(Util::TrimChineseSpace(" x "), " x ");
    EXPECT_EQ(Util::TrimChineseSpace(ideo), "");
}

TEST(UtilStringsTest, CharacterTestsAtTheirEdges) {
    struct C {
        char32_t cp;
        bool character, emoji;
    };
    // The rows sit on both sides of each boundary. The character flag is false for U+2006, for
    // U+FDD0 to U+FDEF and for code points ending in FFFE or FFFF. The emoji flag is true for
    // ordinary characters such as 0x20 and false for surrogates and most control codes, so read it
    // from the table and not from the name.
    const C cases[] = {
        {0x0, true, true},       {0x1, true, false},     {0x9, true, true},
        {0xB, true, false},      {0x1F, true, false},    {0x20, true, true},
        {0x2006, false, true},   {0xD7FF, true, true},   {0xD800, true, false},
        {0xDFFF, true, false},   {0xE000, true, true},   {0xFDCF, true, true},
        {0xFDD0, false, true},   {0xFDEF, false, true},  {0xFDF0, true, true},
        {0xFFFD, true, true},    {0xFFFE, false, false}, {0xFFFF, false, false},
        {0x10000, true, true},   {0x1FFFE, false, true}, {0x10FFFF, false, true},
        {0x110000, true, false},
    };
    for (const auto& c : cases) {
        // The cast makes a failure print the code point as a hexadecimal number.
        EXPECT_EQ(Util::IsCharacter(c.cp), c.character) << std::hex << uint32_t(c.cp);
        EXPECT_EQ(Util::IsEmojiCharacter(c.cp), c.emoji) << std::hex << uint32_t(c.cp);
    }
}

TEST(UtilStringsTest, ReplaceNonCharactersAndEmoji) {
    // The literal is split because "b" is a hex digit and would otherwise become part of the
    // escape \xBE.
    EXPECT_EQ(Util::ReplaceNonCharacters("a\xEF\xBF\xBE"
                                         "b",
                                         U' '),
              "a b");  // U+FFFE
    EXPECT_EQ(Util::ReplaceNonCharacters("a\xE2\x80\x86"
                                         "b",
                                         U'_'),
              "a_b");                                                      // U+2006
    EXPECT_EQ(Util::ReplaceNonCharacters("\xEF\xB7\x90", U'?'), "?");      // U+FDD0
    EXPECT_EQ(Util::ReplaceNonCharacters("\xF0\x9F\xBF\xBF", U' '), " ");  // U+1FFFF
    // Everything else unchanged: emoji, Chinese, lone surrogates, stray bytes.
    const std::string keep = kGrin + "中\xED\xA0\x80\xFF";
    EXPECT_EQ(Util::ReplaceNonCharacters(keep, U' '), keep);

    EXPECT_TRUE(Util::containsEmoji("hi" + kGrin));
    // A control character counts as well, although it is no emoji; tab and newline in the next
    // check do not.
    EXPECT_TRUE(Util::containsEmoji("a\x01"));
    EXPECT_FALSE(Util::containsEmoji("中文 text\t\n"));
    // U+1F300 and U+1F5FF, the two ends of the removed range, disappear, while U+1F600 just above
    // it stays.
    EXPECT_EQ(Util::FilterEmoji("a" + kCyclone + kSymbol + kGrin + "中"), "a" + kGrin + "中");
}

TEST(UtilStringsTest, FilterEntryPoints) {
    Engine::Debug::SetConsoleEcho(false);
    // There is no fixture here, so the test empties the shared lists itself before adding its own
    // patterns.
    Util::FilterClearPattern();
    Util::FilterAddPattern("bad");
    Util::FilterAddChatPattern("ugly");
    // The masking entry points blank out non-characters first, so they cannot split a word.
    EXPECT_EQ(Util::FilterString("so bad\xEF\xBF\xBEword"), "so * word");
    EXPECT_EQ(Util::FilterString("ugly"), "ugly");
    EXPECT_EQ(Util::FilterChatString("ugly bad"), "* bad");
    // The validity tests see the text unchanged.
    EXPECT_FALSE(Util::IsValidString("bad"));
    // With U+FFFE still between "ba" and "d", the pattern "bad" finds no match, so the text
    // passes.
    EXPECT_TRUE(
        Util::IsValidString("ba\xEF\xBF\xBE"
                            "d"));
    EXPECT_FALSE(Util::IsValidChatString("ugly"));
    Util::FilterClearPattern();
    EXPECT_TRUE(Util::IsValidString("bad"));
    // One call clears both lists; the check above covers the ordinary one and this one the chat
    // list.
    EXPECT_TRUE(Kiv::Filter::regexChatList.empty());
    Engine::Debug::SetConsoleEcho(true);
}

}  // namespace

// Tests of the string library: the SF_ functions, Find, SplitNonEmpty and the case-insensitive helpers.
#include "text/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cb {
namespace {

// One row per call: what was called, what it gave, what it must give. Numbers are compared as text.
struct Case {
    const char* call;
    std::string got;
    std::string want;
};

std::string N(size_t value) { return std::to_string(value); }
std::string N(int value) { return std::to_string(value); }
std::string B(bool value) { return value ? "true" : "false"; }

TEST(StringLibrary, EdgeCases) {
    const std::string spaced = "  a   b  ";
    const std::vector<Case> cases = {
        // Cutting at the first occurrence; a missing needle gives the whole text on both sides.
        {"SF_splitLeft('abc', '=')", SF_splitLeft("abc", "="), "abc"},
        {"SF_splitRight('abc', '=')", SF_splitRight("abc", "="), "abc"},
        {"SF_splitLeft('Name=Value=2', '=')", SF_splitLeft("Name=Value=2", "="), "Name"},
        {"SF_splitRight('Name=Value=2', '=')", SF_splitRight("Name=Value=2", "="), "Value=2"},
        {"SF_splitRight('KeyXvalue', 'x')", SF_splitRight("KeyXvalue", "x"), "value"},
        {"SF_splitLeft('=x', '=')", SF_splitLeft("=x", "="), ""},
        {"SF_splitRight('x=', '=')", SF_splitRight("x=", "="), ""},

        // Replacing: matches ignore case; a newText equal to the needle apart from case changes nothing.
        {"SF_replace('InfoX', 'info', 'InfoEasy')", SF_replace("InfoX", "info", "InfoEasy"), "InfoEasyX"},
        {"SF_replace('abc', 'b', 'B')", SF_replace("abc", "b", "B"), "abc"},
        {"SF_replace('abab', 'b', 'c')", SF_replace("abab", "b", "c"), "acab"},
        {"SF_replace('abc', 'z', 'y')", SF_replace("abc", "z", "y"), "abc"},
        {"SF_replaceRev('a.b.c', '.', '/')", SF_replaceRev("a.b.c", ".", "/"), "a.b/c"},
        {"SF_replaceRev('aXa', 'x', 'X')", SF_replaceRev("aXa", "x", "X"), "aXa"},

        // Last occurrence.
        {"SF_InstrRev('a\\b\\c.txt', '\\')", N(SF_InstrRev("a\\b\\c.txt", "\\")), "4"},
        {"SF_InstrRev('x', 'X')", N(SF_InstrRev("x", "X")), "1"},
        {"SF_InstrRev('abc', 'z')", N(SF_InstrRev("abc", "z")), "0"},
        {"SF_InstrRev('', 'a')", N(SF_InstrRev("", "a")), "0"},
        {"SF_InstrRev('aXa', 'A')", N(SF_InstrRev("aXa", "A")), "3"},
        {"SF_InstrRev('aaaa', 'aa')", N(SF_InstrRev("aaaa", "aa")), "3"},

        // Removing one occurrence.
        {"SF_remove('a=b=c', '=')", SF_remove("a=b=c", "="), "ab=c"},
        {"SF_remove('aBc', 'b')", SF_remove("aBc", "b"), "ac"},
        {"SF_remove('abc', 'z')", SF_remove("abc", "z"), "abc"},
        {"SF_removeRev('a=b=c', '=')", SF_removeRev("a=b=c", "="), "a=bc"},
        {"SF_removeRev('abc', 'z')", SF_removeRev("abc", "z"), "abc"},

        // One pass leaves an occurrence formed by the join before the current position; repeating does not.
        {"SF_removeAllOnce('aabcbc', 'abc')", SF_removeAllOnce("aabcbc", "abc"), "abc"},
        {"SF_removeAll('aabcbc', 'abc')", SF_removeAll("aabcbc", "abc"), ""},
        {"SF_removeAllOnce('abab', 'AB')", SF_removeAllOnce("abab", "AB"), ""},
        {"SF_removeAllOnce('xaby', 'ab')", SF_removeAllOnce("xaby", "ab"), "xy"},

        // Replace passes go on after the inserted text.
        {"SF_replaceAllOnce('a-b-c', '-', '--')", SF_replaceAllOnce("a-b-c", "-", "--"), "a--b--c"},
        {"SF_replaceAllOnce('aaab', 'ab', 'b')", SF_replaceAllOnce("aaab", "ab", "b"), "aab"},
        {"SF_replaceAllOnce('Hall1 hall2', 'HALL', 'room')", SF_replaceAllOnce("Hall1 hall2", "HALL", "room"),
         "room1 room2"},
        {"SF_replaceAllOnce('abc', 'B', 'b')", SF_replaceAllOnce("abc", "B", "b"), "abc"},
        {"SF_replaceAll('aaa', 'a', 'aa')", SF_replaceAll("aaa", "a", "aa"), "aaaaaa"},
        {"SF_replaceAll('aaab', 'ab', 'b')", SF_replaceAll("aaab", "ab", "b"), "b"},
        {"SF_replaceAll('xxx', 'X', 'y')", SF_replaceAll("xxx", "X", "y"), "yyy"},

        // Blanks: only character 32 counts; tabs stay.
        {"SF_unSpace(spaced)", SF_unSpace(spaced), "a b"},
        {"SF_countWords(spaced)", N(SF_countWords(spaced)), "2"},
        {"SF_getWord(spaced, 3)", SF_getWord(spaced, 3), ""},
        {"SF_getWord(spaced, 1)", SF_getWord(spaced, 1), "a"},
        {"SF_getWord(spaced, 2)", SF_getWord(spaced, 2), "b"},
        {"SF_getWord(spaced, 0)", SF_getWord(spaced, 0), ""},
        {"SF_getWord(spaced, -1)", SF_getWord(spaced, -1), ""},
        {"SF_unSpace('')", SF_unSpace(""), ""},
        {"SF_unSpace('   ')", SF_unSpace("   "), ""},
        {"SF_unSpace('\\ta  b\\t')", SF_unSpace("\ta  b\t"), "\ta b\t"},
        {"SF_countWords('   ')", N(SF_countWords("   ")), "0"},
        {"SF_countWords('one')", N(SF_countWords("one")), "1"},

        // Counting: found case-insensitively first, then counted case-sensitively, overlaps included.
        {"SF_count('abcABC', 'abc')", N(SF_count("abcABC", "abc")), "1"},
        {"SF_count('aaa', 'aa')", N(SF_count("aaa", "aa")), "2"},
        {"SF_count('ABC', 'abc')", N(SF_count("ABC", "abc")), "0"},
        {"SF_count('abc', 'z')", N(SF_count("abc", "z")), "0"},

        {"SF_isNothing('')", B(SF_isNothing("")), "true"},
        {"SF_isNothing(' ')", B(SF_isNothing(" ")), "false"},

        // An empty needle gives the input back everywhere.
        {"SF_splitLeft('abc', '')", SF_splitLeft("abc", ""), "abc"},
        {"SF_splitRight('abc', '')", SF_splitRight("abc", ""), "abc"},
        {"SF_remove('abc', '')", SF_remove("abc", ""), "abc"},
        {"SF_removeRev('abc', '')", SF_removeRev("abc", ""), "abc"},
        {"SF_removeAll('abc', '')", SF_removeAll("abc", ""), "abc"},
        {"SF_replace('abc', '', 'x')", SF_replace("abc", "", "x"), "abc"},
        {"SF_replaceAll('abc', '', 'x')", SF_replaceAll("abc", "", "x"), "abc"},
        {"SF_InstrRev('abc', '')", N(SF_InstrRev("abc", "")), "0"},
        {"SF_count('abc', '')", N(SF_count("abc", "")), "0"},

        // Find: 1-based, from a start position, case-insensitive.
        {"Find('abc', 'B')", N(Find("abc", "B")), "2"},
        {"Find('abcabc', 'abc', 2)", N(Find("abcabc", "abc", 2)), "4"},
        {"Find('abc', 'c', 4)", N(Find("abc", "c", 4)), "0"},
        {"Find('', 'a')", N(Find("", "a")), "0"},
        {"Find('ab', 'abc')", N(Find("ab", "abc")), "0"},

        {"IEquals('Hall1', 'hALL1')", B(IEquals("Hall1", "hALL1")), "true"},
        {"IEquals('Hall', 'Hall1')", B(IEquals("Hall", "Hall1")), "false"},
        {"IContains('handmouseclick', 'MOUSECLICK')", B(IContains("handmouseclick", "MOUSECLICK")), "true"},
        {"IStartsWith('cs_hall2', 'CS_')", B(IStartsWith("cs_hall2", "CS_")), "true"},
        {"IEndsWith('x.BMP', '.bmp')", B(IEndsWith("x.BMP", ".bmp")), "true"},
        {"ToLower('AbC1')", ToLower("AbC1"), "abc1"},
        {"Trim(' \\tx y\\t ')", Trim(" \tx y\t "), "x y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.call;
}

// The game's text is Windows-1252: its accented capitals match their small letters wherever case is ignored.
TEST(StringLibrary, AccentedLettersOfTheCodePageIgnoreCase) {
    struct Pair {
        unsigned char upper, lower;
    };
    const Pair letters[] = {{0xC0, 0xE0}, {0xC9, 0xE9}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xDE, 0xFE},
                            {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    for (const Pair& p : letters) {
        const std::string upper = std::string("x") + static_cast<char>(p.upper);
        const std::string lower = std::string("X") + static_cast<char>(p.lower);
        EXPECT_TRUE(IEquals(upper, lower)) << int(p.upper);
        EXPECT_EQ(ToLower(upper), ToLower(lower)) << int(p.upper);
        EXPECT_EQ(Find("ab" + lower, upper), 3u) << int(p.upper);
    }
    // Not letters, or no pair in the code page: only equal to themselves.
    const unsigned char loners[] = {0xD7, 0xF7, 0xDF, 0x80, 0xB5};
    for (unsigned char c : loners) {
        for (int other = 0; other < 256; ++other) {
            if (other == c) continue;
            EXPECT_FALSE(IEquals(std::string(1, static_cast<char>(c)), std::string(1, static_cast<char>(other))))
                << int(c) << " " << other;
        }
    }
    // Names of real files keep their bytes beyond ASCII.
    EXPECT_EQ(AsciiToLower("\xC9T\xC9.BMP"), "\xC9t\xC9.bmp");
    EXPECT_EQ(ToLower("\xC9T\xC9.BMP"), "\xE9t\xE9.bmp");
}

// Some pairs rebuild the needle at every pass; repeating must stop instead of growing for ever.
TEST(StringLibrary, ReplaceAllEndsWhenEveryPassRebuildsTheNeedle) {
    std::string result = SF_replaceAll("aab", "ab", "bbaa");
    EXPECT_NE(Find(result, "ab"), 0u);
    EXPECT_LE(result.size(), 16384u + 4096u);
}

// Passes that move an occurrence one step at a time need as many passes as the text is long.
TEST(StringLibrary, ReplaceAllFinishesLongChainsOfPasses) {
    const std::string text = std::string(3000, 'a').append("b");
    EXPECT_EQ(SF_replaceAll(text, "ab", "b"), "b");
    EXPECT_EQ(SF_replaceAll(text, "ab", "ba"), std::string("b").append(3000, 'a'));
    EXPECT_EQ(SF_replaceAll("aaaaaaab", "ab", "bbba").size(), 2194u); // grows a lot, then ends
}

TEST(SplitNonEmpty, DropsEmptyPiecesAndMatchesTheDelimiterExactly) {
    struct SplitCase {
        const char* text;
        const char* delimiter;
        std::vector<std::string> want;
    };
    const std::vector<SplitCase> cases = {
        {"a__b_", "_", {"a", "b"}},
        {"", " ", {}},
        {"   ", " ", {}},
        {"cs_hall2", "_", {"cs", "hall2"}},
        {"aXbxc", "x", {"aXb", "c"}},
        {"a::b::", "::", {"a", "b"}},
        {"a:b", "::", {"a:b"}},
        {"word", "", {"word"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitNonEmpty(c.text, c.delimiter), c.want)
            << "'" << c.text << "' at '" << c.delimiter << "'";
}

} // namespace
} // namespace cb

/*
 * Pins down how Regex and RegexSearch treat GBK text: what the escapes match, what counts as one
 * character, and when matching gives up. A Regex is built from a pattern and either replaces all
 * matches at once or is handed to a RegexSearch, which steps through one text. Each successful
 * next() sets the match that group() and matchRange() then describe. G turns the UTF-8 literals
 * into GBK before they reach the engine.
 */
#include "resume/regular_expression.h"

#include "../base/gbk_literal.h"
#include "base/error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace velmora;

namespace {

// Group 0 is the whole match. A group that took no part in a match still adds an empty string, so
// the result has one element per match.
std::vector<GbkString> allMatches(const Regex& regex, std::string_view text, int group = 0)
{
    std::vector<GbkString> matches;
    RegexSearch search(regex, text);
    while (search.next())
        matches.push_back(search.group(group));
    return matches;
}

struct ReplaceCase {
    const char* name;
    const char* pattern; // UTF-8
    std::string text;    // UTF-8
    const char* replacement;
    std::string expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class RegexReplace : public testing::TestWithParam<ReplaceCase> {};

// In SpaceIsFiveCharacters the space, tab, LF, FF and CR give five underscores, while the vertical
// tab and the full-width space stay. With {1,2}, three hyphens split into a match of two and one
// of one, hence "3__4". Empty matches fall between characters, not between the two bytes of “甲”.
TEST_P(RegexReplace, GivesTheExpectedText)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(Regex(G(c.pattern)).replaceAll(G(c.text), G(c.replacement)), G(c.expected));
}

// The escapes mean what form texts mean by them, not what the engine would.
INSTANTIATE_TEST_SUITE_P(
    Syntax, RegexReplace,
    testing::Values(ReplaceCase{"SpaceIsFiveCharacters", R"(\s)", std::string(" \t\n\f\r\v　x"), "_",
                                "_____\v　x"},
                    ReplaceCase{"NonSpace", R"(\S)", std::string(" \v　x"), "_", " ___"},
                    ReplaceCase{"SpaceInsideClass", R"([\sx]+)", std::string("a \vx\tb"), "_", "a_\v_b"},
                    ReplaceCase{"VerticalTabAlone", R"(\v)", std::string("\v\n\f\r\x0b"), "_", "_\n\f\r_"},
                    ReplaceCase{"AsciiDigitsOnly", R"(\d+)", "１2３45", "_", "１_３_"},
                    ReplaceCase{"NonDigit", R"(\D)", "1a２", "_", "1__"},
                    ReplaceCase{"DotTakesLineBreaks", "a.b", "a\nb a\rb", "_", "_ _"},
                    ReplaceCase{"CaretOnlyAtTextStart", "^a", "a\na", "_", "_\na"},
                    ReplaceCase{"DollarOnlyAtTextEnd", "a$", "a\na\n", "_", "a\na\n"},
                    ReplaceCase{"DoubleByteCharacterIsOne", "[-－—]{1,2}", "1－－2——3---4", "_", "1_2_3__4"},
                    ReplaceCase{"EscapedFullWidthBracket", R"(\（(.+?)\）)", "（甲）（乙）", "_", "__"},
                    ReplaceCase{"NegatedClassOfControls", R"([^\f\n\r\t\v]+)", "甲\t乙\v丙", "_", "_\t_\v_"},
                    ReplaceCase{"NoMatchAcrossCharacters", "　", "啊、　", "_", "啊、_"},
                    ReplaceCase{"ReplacementIsLiteral", "(a)", "a", R"($1\0)", R"($1\0)"},
                    ReplaceCase{"EmptyMatchesBetweenCharacters", "x*", "a甲", "-", "-a-甲-"},
                    ReplaceCase{"EmptyText", "a", "", "_", ""}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

TEST(RegexSearch, FindsMatchesInOrderWithoutOverlap)
{
    const Regex date(R"((\d{4})\.(\d{2}))");
    // The tail 2001.0 is no match because the month needs two digits.
    EXPECT_EQ(allMatches(date, "1990.09--1994.07x2001.0"), (std::vector<GbkString>{"1990.09", "1994.07"}));
    EXPECT_EQ(allMatches(date, "1990.09--1994.07", 2), (std::vector<GbkString>{"09", "07"}));
}

TEST(RegexSearch, GroupThatTookNoPartIsEmpty)
{
    RegexSearch search(Regex("(a)|(b)"), "b");
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.group(0), "b");
    EXPECT_EQ(search.group(1), "");
    EXPECT_EQ(search.group(2), "b");
    EXPECT_FALSE(search.next());
}

TEST(RegexSearch, GroupsAreTheBytesTheyCover)
{
    // A lone byte of 129 or more at the end and bytes that form no GBK
    // character come back unchanged.
    const GbkString text = "\x80\xFF\x41\x81\r\xFE";
    // A byte from 0x81 up pairs with whatever byte follows, even a CR, while 0x80 stands alone.
    // The six bytes therefore make four characters.
    EXPECT_EQ(allMatches(Regex("(.)"), text, 1),
              (std::vector<GbkString>{"\x80", "\xFF\x41", "\x81\r", "\xFE"}));
    const GbkString mixed = G("年份：") + "\xA3";
    EXPECT_EQ(allMatches(Regex(G("：(.*)")), mixed, 1), (std::vector<GbkString>{"\xA3"}));
}

TEST(RegexSearch, BirthMonthAgeInEitherBrackets)
{
    // The bar inside the brackets is a literal member of the class, not an alternative, so "|7岁|"
    // matches as well. Full-width digits are not matched by \d.
    const Regex age(G(R"([\(|\（](\d+)岁[\）|\)])"));
    EXPECT_EQ(allMatches(age, G("1970.05（53岁)"), 1), (std::vector<GbkString>{"53"}));
    EXPECT_EQ(allMatches(age, G("1970.05|7岁|"), 1), (std::vector<GbkString>{"7"}));
    EXPECT_TRUE(allMatches(age, G("1970.05（５３岁）"), 1).empty());
}

TEST(RegexSearch, MatchRangeCountsBytes)
{
    RegexSearch search(Regex(G("（(.+?)）")), G("甲（乙）x（丙丁）"));
    ASSERT_TRUE(search.next());
    // The end is exclusive. “甲” takes bytes 0 and 1, the three characters of “（乙）” bytes 2 to 7,
    // and "x" byte 8, so the second match starts at 9 and its four characters end at 17.
    EXPECT_EQ(search.matchRange(), (std::pair<std::size_t, std::size_t>{2, 8}));
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.matchRange(), (std::pair<std::size_t, std::size_t>{9, 17}));
}

TEST(RegexSearch, GroupWithoutMatchIsAProgrammingError)
{
    RegexSearch search(Regex("(a)"), "b");
    EXPECT_THROW(search.group(0), std::logic_error);
    EXPECT_THROW(search.matchRange(), std::logic_error);
    // After a failed search next() can be called again and keeps returning false.
    EXPECT_FALSE(search.next());
    EXPECT_FALSE(search.next());
    RegexSearch found(Regex("(a)"), "a");
    ASSERT_TRUE(found.next());
    EXPECT_THROW(found.group(2), std::logic_error);
}

TEST(Regex, InvalidPatternIsAnError)
{
    EXPECT_THROW(Regex("(a"), Error);
    // \S is refused inside a class, although \s is accepted there.
    EXPECT_THROW(Regex(R"([\S])"), Error);
    EXPECT_EQ(Regex("(a)(b(c))").groupCount(), 3);
}

TEST(Regex, RunawayMatchingStopsWithAClearError)
{
    // From every line break the whitespace run is scanned to the end again:
    // quadratic work that the budget cuts off.
    std::string text;
    for (int i = 0; i < 100'000; ++i)
        text += "\r\n";
    // The "x" keeps the bracket from directly following the whitespace, so each attempt fails only
    // after its full scan. 100,000 starts over up to 200,000 characters come to about 10^10 steps.
    text += G("x（");
    try {
        Regex(G(R"(\r\n(\s*)（)")).replaceAll(text, "");
        FAIL() << "expected velmora::Error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "文本过长或过于复杂，正则表达式匹配超出了限制");
    }
}

TEST(Regex, LongOrdinaryTextIsMatchedInFull)
{
    std::string text;
    for (int i = 0; i < 20'000; ++i)
        text += G("1990.09--1994.07  甲大学学习（其间：1991.01--1992.01学习）\r\n");
    const Regex entry(G(R"((\d{4}\.\d{2})([-－—]{1,2})(\d{4}\.\d{2})?(\s*)([^\f\n\r\t\v]*)\r\n)"));
    // The last group stops before a control character, so a match ends with its own line. The
    // note's dates are consumed with that line and give no matches of their own, which leaves one
    // match per line.
    EXPECT_EQ(allMatches(entry, text).size(), 20'000u);
}

} // namespace

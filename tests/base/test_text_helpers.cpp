/*
 * Pins down the small functions on GBK byte strings that trim, parse, replace, split and format
 * names, dates and ages. Most tests run a table of inputs against exact results, with G() turning
 * readable Chinese into GBK bytes. Several cases turn on byte values, because the second byte of a
 * GBK character can equal an ASCII sign, and a plain byte search could then cut a character in
 * two.
 */
#include "base/text_helpers.h"

#include "gbk_literal.h"

#include <gtest/gtest.h>

using namespace velmora;
using Strings = std::vector<GbkString>;

TEST(TextHelpers, TrimRemovesControlBytesButNotFullWidthSpace)
{
    // The length is given because the text starts with a zero byte, where a view made from the
    // bare literal would end.
    EXPECT_EQ(trim(std::string_view("\0\t \r\nab c\x01\x20", 10)), "ab c");
    EXPECT_EQ(trim(G("　李 ")), G("　李"));
    EXPECT_EQ(trim(""), "");
}

TEST(TextHelpers, IntegerText)
{
    struct Case {
        std::string_view text;
        std::optional<std::int32_t> value;
    };
    // "$", "x" and "0X" mark hexadecimal: "$1F" is 1 * 16 + 15 = 31. Spaces are accepted in front
    // but not behind, and a prefix or sign without digits gives no value, nor does a number one
    // past the 32-bit maximum.
    const Case cases[] = {
        {"197005", 197005},
        {"  -12", -12},
        {"+7", 7},
        {"$1F", 31},
        {"x10", 16},
        {"0X10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"0x", std::nullopt},
        {"-", std::nullopt},
        {"$G", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToInteger(c.text), c.value) << c.text;
}

TEST(TextHelpers, ReplaceAllMatchesWholeCharactersOnly)
{
    EXPECT_EQ(replaceAll("1970.05", ".", ""), "197005");
    EXPECT_EQ(replaceAll(G("李　明"), G("　"), "  "), G("李  明"));
    // "啊" is B0 A1; followed by "、" (A1 A2) the bytes A1 A1 straddle two
    // characters and are no full-width space.
    const GbkString straddling = G("啊、");
    // Guards the next check, which would prove nothing if the literal did not contain A1 A1 across
    // the two characters.
    ASSERT_EQ(straddling, "\xB0\xA1\xA1\xA2");
    EXPECT_EQ(replaceAll(straddling, G("　"), "  "), straddling);
    // Inserted text is not searched again.
    EXPECT_EQ(replaceAll("a-b-", "-", "--"), "a--b--");
    // Searching the inserted text again would find a new "a" each time and never end.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
}

TEST(TextHelpers, deleteAll)
{
    EXPECT_EQ(deleteAll("1970.05.15", '.'), "19700515");
    EXPECT_EQ(deleteAll("", '.'), "");
}

TEST(TextHelpers, DigitHelpers)
{
    // An empty text counts as all digits, so a caller that needs at least one digit must check for
    // that itself.
    EXPECT_TRUE(isAllDigits(""));
    EXPECT_TRUE(isAllDigits("0123"));
    EXPECT_FALSE(isAllDigits("12a"));
    EXPECT_EQ(keepDigits("1970.05"), "197005");
    EXPECT_EQ(keepDigits("(45)"), "45");
    // A Chinese character before or after the digits makes the whole text come back unchanged,
    // while the ASCII brackets above are simply dropped.
    EXPECT_EQ(keepDigits(G("45岁")), G("45岁"));
    EXPECT_EQ(keepDigits(G("岁45")), G("岁45"));
    // Dropping stops at the zero byte: the "a" before it goes, the "b" after it stays.
    EXPECT_EQ(keepDigits(GbkString("a1\0b2", 5)), GbkString("1\0b2", 4));
}

TEST(TextHelpers, splitDelimited)
{
    struct Case {
        std::string_view text;
        char delimiter;
        Strings items;
    };
    // A doubled quote inside quotes stands for one quote. A closing quote ends its item even
    // without a delimiter, so "y" becomes an item of its own. A delimiter at the very end adds an
    // empty item, but one followed only by a space does not, and a zero byte ends the text.
    const Case cases[] = {
        {"\"a\",\"b, c\",\"\"", ',', {"a", "b, c", ""}},
        {"\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,b,", ',', {"a", "b", ""}},
        {"   ", ',', {}},
        {"", ',', {}},
        {"  a b,c", ',', {"a", "b", "c"}}, // a space ends an unquoted item
        {"\"abc", ',', {"ab"}},            // no closing quote: the rest less its last byte
        {"\"x\"y,z", ',', {"x", "y", "z"}},
        {"@@@", '@', {"", "", "", ""}},
        {"#", '#', {"", ""}},
        {"a, ", ',', {"a"}},
        {std::string_view("a,b\0,c", 6), ',', {"a", "b"}},
        // The second byte of "纠" (BE C0) is not "@"; of "窗" (B4 40) it is.
        {"\xB4\x40@x", '@', {"\xB4\x40", "x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitDelimited(c.text, c.delimiter), c.items) << c.text;
        // Stopping early keeps the first items as they are.
        const Strings firstTwo(c.items.begin(), c.items.begin() + std::min<std::size_t>(2, c.items.size()));
        EXPECT_EQ(splitDelimited(c.text, c.delimiter, 2), firstTwo) << c.text;
    }
}

TEST(TextHelpers, splitLines)
{
    EXPECT_EQ(splitLines("ab\r\ncd"), (Strings{"ab", "cd"}));
    EXPECT_EQ(splitLines(""), (Strings{"", ""}));
    EXPECT_EQ(splitLines("word"), (Strings{"word", ""}));
    // A space parts items just as a carriage return does, and the final "\r\a" adds no empty item,
    // although "word" alone gets one.
    EXPECT_EQ(splitLines("a b\rc\r\a"), (Strings{"a", "b", "c"}));
}

TEST(TextHelpers, spaceTwoCharName)
{
    EXPECT_EQ(spaceTwoCharName(G("李明")), G("李  明"));
    EXPECT_EQ(spaceTwoCharName(G("张明远")), G("张明远"));
    // Four bytes, the length of a two-character GBK name, are not enough to get the spaces.
    EXPECT_EQ(spaceTwoCharName("Anna"), "Anna");
    EXPECT_EQ(spaceTwoCharName("\xB4\x40\xB4\x40"), "\xB4\x40\xB4\x40"); // a byte below 129
}

TEST(TextHelpers, insertLineBreakAt)
{
    // The position counts characters, not bytes: two are four bytes here but two in "abc". A text
    // of exactly that length still gets the break at its end, a shorter one does not.
    EXPECT_EQ(insertLineBreakAt(G("中共党员"), 2), G("中共") + "\r\n" + G("党员"));
    EXPECT_EQ(insertLineBreakAt(G("群众"), 2), G("群众") + "\r\n");
    EXPECT_EQ(insertLineBreakAt(G("无"), 2), G("无"));
    EXPECT_EQ(insertLineBreakAt("abc", 2), "ab\r\nc");
    EXPECT_EQ(insertLineBreakAt("", 2), "");
}

TEST(TextHelpers, formatYearMonth)
{
    struct Case {
        std::string_view text;
        std::string_view result;
    };
    // Six or eight digits give year, dot and month, and four digits stay a bare year. Integers of
    // other lengths become "****", while text that is no integer is not masked.
    const Case cases[] = {
        {"1970.05", "1970.05"},
        {"197005", "1970.05"},
        {"19700515", "1970.05"},
        {" 1970 ", "1970"},
        {"70", "****"},
        {"19705", "****"},
        {"1970051", "****"},
        {"197005151", "****"},
        {"", ""},
        {"99999999999", "99999999999"}, // beyond 32 bits: not an integer text
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatYearMonth(c.text), c.result) << c.text;
    EXPECT_EQ(formatYearMonth(G(" 1970年5.月 ")), G("1970年5月"));
}

TEST(TextHelpers, yearsBetween)
{
    struct Case {
        std::string_view first, second, result;
    };
    // The result is not always the difference of the year numbers: 202401 and 197301 give 50, not
    // 51, in either order. For bare years the order of the arguments matters, 53 against 54. A
    // dot, a wrong length, month 13 or year 0000 gives an empty text.
    const Case cases[] = {
        {"202405", "197005", "54"}, {"202404", "197005", "53"}, {"202401", "197301", "50"},
        {"197301", "202401", "50"}, {"2024", "1970", "53"},     {"1970", "2024", "54"},
        {"1970.05", "202405", ""},  {"197", "202405", ""},      {"202405", " 19 ", ""},
        {"197013", "202405", ""},   {"000005", "202405", ""},   {"20240515", "19700501", "54"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(yearsBetween(c.first, c.second), c.result) << c.first << " / " << c.second;
}

TEST(TextHelpers, birthYearFromAge)
{
    // The age is taken from the date's year: 2008 - 45 = 1963. An unusable age or year gives an
    // empty text, not an error.
    EXPECT_EQ(birthYearFromAge("2008.05", "45"), "1963");
    EXPECT_EQ(birthYearFromAge("2008.05", "045"), "1963");
    EXPECT_EQ(birthYearFromAge("2008", ""), "");
    EXPECT_EQ(birthYearFromAge("2008", "1234"), "");
    EXPECT_EQ(birthYearFromAge("200", "45"), "");
    EXPECT_EQ(birthYearFromAge("20a8", "45"), "");
}

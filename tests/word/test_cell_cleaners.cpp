#include "word/cell_cleaners.h"

#include "../base/gbk_literal.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(CellCleaners, CleanStripNormalizeCompact)
{
    const GbkString cell = "ab\rcd\r\a";
    EXPECT_EQ(cleanCellText(cell), "ab\r\ncd");
    EXPECT_EQ(cleanCellText("x\r\a"), "x");
    EXPECT_EQ(cleanCellText("a\r\nb"), "a\r\n\nb"); // a CR LF already there gains an LF
    EXPECT_EQ(cleanCellText(""), "");
    EXPECT_EQ(cleanCellText("a\ab"), GbkString("a\0b", 3)); // a BEL inside becomes NUL and stays
    // Bytes behind a NUL that was there before are not examined.
    EXPECT_EQ(cleanCellText(GbkString("a\0\rb", 4)), GbkString("a\0\rb", 4));

    EXPECT_EQ(stripCellText(cell), "abcd");
    EXPECT_EQ(stripCellText("  a\r\nb \r\a"), "ab");

    EXPECT_EQ(normalizeCellText(G("本科　学历\r大学—专业－\r\a")), G("本科  学历\r\n大学--专业--"));
    EXPECT_EQ(compactCellText(G("大 学　本 科\r\a")), G("大学　本科"));
}

// Word shows ideographic spaces at the ends of a cell as blank, like ASCII
// ones; one inside the text stays. A trail byte 0xA1 is no space.
TEST(CellCleaners, IdeographicSpacesAtTheEndsAreTrimmed)
{
    EXPECT_EQ(cleanCellText(G("　 汉族　\r\a")), G("汉族"));
    EXPECT_EQ(stripCellText(G("　　\r\a")), "");
    EXPECT_EQ(compactCellText(G("　大 学　本 科　\r\a")), G("大学　本科"));
    EXPECT_EQ(cleanCellText("\xB0\xA1\xA1\xA1\r\a"), "\xB0\xA1"); // 啊 then a space
    EXPECT_EQ(cleanCellText("\xB0\xA1\xA1"), "\xB0\xA1\xA1");     // 啊 then a lone lead byte
    EXPECT_EQ(cleanCellText("\xA1\xA1\xB0\xA1"), "\xB0\xA1");
}

TEST(CellCleaners, SpacesWithoutGbkFormBecomeAsciiSpaces)
{
    const QString blanks = QString::fromUtf16(u"\u00A0a\u2002\u2003b\u2009\u202F\u3000");
    EXPECT_EQ(withBlanksAsSpaces(blanks), QString::fromUtf16(u" a  b  \u3000"));
    EXPECT_EQ(withBlanksAsSpaces(QString::fromUtf16(u"\u2002\u2002\u2002\u2002\u2002")),
              QStringLiteral("     "));
}

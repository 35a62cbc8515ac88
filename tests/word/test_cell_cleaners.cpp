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

    EXPECT_EQ(normalizeCellText(G("　本科\r大学—专业－\r\a")), G("  本科\r\n大学--专业--"));
    EXPECT_EQ(compactCellText(G("大 学　本 科\r\a")), G("大学　本科"));
}

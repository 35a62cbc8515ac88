#include "word/cell_cleaners.h"

#include "../base/gbk_literal.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(CellCleaners, CleanStripNormalizeCompact)
{
    const GbkString cell = "ab\rcd\r\a";
    EXPECT_EQ(CleanCellText(cell), "ab\r\ncd");
    EXPECT_EQ(CleanCellText("x\r\a"), "x");
    EXPECT_EQ(CleanCellText("a\r\nb"), "a\r\n\nb"); // a CR LF already there gains an LF
    EXPECT_EQ(CleanCellText(""), "");
    EXPECT_EQ(CleanCellText("a\ab"), GbkString("a\0b", 3)); // a BEL inside becomes NUL and stays
    // Bytes behind a NUL that was there before are not examined.
    EXPECT_EQ(CleanCellText(GbkString("a\0\rb", 4)), GbkString("a\0\rb", 4));

    EXPECT_EQ(StripCellText(cell), "abcd");
    EXPECT_EQ(StripCellText("  a\r\nb \r\a"), "ab");

    EXPECT_EQ(NormalizeCellText(G("　本科\r大学—专业－\r\a")), G("  本科\r\n大学--专业--"));
    EXPECT_EQ(CompactCellText(G("大 学　本 科\r\a")), G("大学　本科"));
}

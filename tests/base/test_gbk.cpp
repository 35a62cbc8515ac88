#include "base/gbk.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Gbk, ChineseTextRoundTripsThroughUnicode)
{
    const GbkString bytes = "\xD5\xC5\xC3\xF7\xD4\xB6"; // 张明远
    EXPECT_EQ(gbk::toUnicode(bytes), QString::fromUtf8("张明远"));
    EXPECT_EQ(gbk::fromUnicode(QString::fromUtf8("张明远")), bytes);
    EXPECT_EQ(gbk::fromUtf8("　"), "\xA1\xA1");
}

TEST(Gbk, CharacterWithoutGbkFormIsKeptInGb18030Form)
{
    // U+4DB6 (CJK extension A) and U+20000 (extension B) have no GBK code.
    const QString rare = QString::fromUtf8("李\u4DB6\U00020000");
    const GbkString bytes = gbk::fromUnicode(rare);
    EXPECT_EQ(bytes.find('?'), GbkString::npos);
    EXPECT_EQ(bytes.size(), 2u + 4u + 4u);
    EXPECT_EQ(gbk::toUnicode(bytes), rare);
    EXPECT_TRUE(gbk::hasNonGbkCharacters(bytes));
    EXPECT_FALSE(gbk::hasNonGbkCharacters(gbk::fromUtf8("李明 1970.05")));
}

TEST(Gbk, InvalidBytesDecodeWithoutFailing)
{
    EXPECT_FALSE(gbk::toUnicode("\xFF\xFF\x81").isEmpty());
    EXPECT_EQ(gbk::toUtf8("abc"), "abc");
}

TEST(Gbk, CharacterLengthFollowsLeadBytes)
{
    const std::string_view text = "a\xD5\xC5\x81";
    EXPECT_EQ(gbk::charLength(text, 0), 1u);
    EXPECT_EQ(gbk::charLength(text, 1), 2u);
    EXPECT_EQ(gbk::charLength(text, 3), 1u); // a lead byte at the end stands alone
}

/*
 * Checks the conversion between GBK bytes and Unicode text in both directions, and the stepping
 * through bytes character by character. Short fixed texts pin down exact bytes, characters outside
 * GBK and malformed input. The last test compares both directions with a converter opened straight
 * from ICU, so that ICU and no table in the test decides what is right.
 */
#include "base/gbk.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <memory>
#include <string>
#include <vector>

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
    // 李 takes two bytes and each rare character four, ten in all; a '?' among them would mean that
    // a character was lost.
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

// The converter is opened by its table's name; it reads and writes as the
// one ICU gives for the name GB18030: every pair of bytes, four-byte
// sequences valid and not, and every character.
TEST(Gbk, ConvertsAsIcuConverterOfThatName)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> named(ucnv_open("GB18030", &status), ucnv_close);
    ASSERT_TRUE(U_SUCCESS(status));

    // The space after each pair ends a sequence that the pair leaves open, so the next pair is
    // decoded from a fresh start.
    std::string bytes;
    for (int lead = 0; lead < 256; ++lead)
        for (int trail = 0; trail < 256; ++trail)
            bytes += {char(lead), char(trail), ' '};
    // Digits stand second and fourth: "39" gives first, '3', third, '9'. The 'A' of "9A", a first
    // byte FF and a third byte 80 lie outside the valid ranges, which brings in malformed
    // sequences.
    for (int first = 0x81; first <= 0xFF; first += 3)
        for (int third = 0x80; third <= 0xFF; third += 5)
            for (const char* digits : {"00", "39", "9A"})
                bytes += {char(first), digits[0], char(third), digits[1]};
    std::vector<UChar> expected(bytes.size() + 1);
    const int32_t length = ucnv_toUChars(named.get(), expected.data(), int32_t(expected.size()), bytes.data(),
                                         int32_t(bytes.size()), &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const QString text = gbk::toUnicode(bytes);
    EXPECT_EQ(text, QString(reinterpret_cast<const QChar*>(expected.data()), length));

    QString every;
    for (char32_t c = 1; c < 0x110000; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            every += QString::fromUcs4(&c, 1);
    // The loop leaves surrogates out because a high one followed by a low one would pair up; at
    // the very end this one has no partner.
    every += QChar(0xD800); // a lone surrogate
    std::string encoded(std::size_t(every.size()) * 4 + 1, '\0');
    ucnv_reset(named.get());
    const int32_t written =
        ucnv_fromUChars(named.get(), encoded.data(), int32_t(encoded.size()),
                        reinterpret_cast<const UChar*>(every.utf16()), int32_t(every.size()), &status);
    ASSERT_TRUE(U_SUCCESS(status));
    encoded.resize(std::size_t(written));
    EXPECT_EQ(gbk::fromUnicode(every), encoded);
}

#include "resume/resume_cleanup.h"

#include "../document/gbk_literal.h"
#include "document/memory_form.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace velmora;

namespace {

struct CleanupCase {
    const char* name;
    std::string before; // UTF-8
    std::string after;
};

void PrintTo(const CleanupCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<CleanupCase>& info)
{
    return info.param.name;
}

class Punctuation : public testing::TestWithParam<CleanupCase> {};

TEST_P(Punctuation, IsReplaced)
{
    EXPECT_EQ(ReplaceEnglishPunctuation(G(GetParam().before)), G(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Punctuation,
    testing::Values(CleanupCase{"EmDashConnector", "1990.09——1994.07", "1990.09--1994.07"},
                    CleanupCase{"FullWidthHyphensStay", "1990.09－－1994.07", "1990.09－－1994.07"},
                    CleanupCase{"BracketsColonSemicolon", "(其间:2001.01--2002.01;学习)",
                                "（其间：2001.01--2002.01；学习）"},
                    CleanupCase{"FullWidthSpace", "1990.09--1994.07　甲", "1990.09--1994.07  甲"},
                    CleanupCase{"TwoFullWidthSpaces", "1990.09--1994.07　　甲", "1990.09--1994.07    甲"},
                    CleanupCase{"SameBytesAcrossTwoCharacters", "啊、", "啊、"},
                    CleanupCase{"CommasAndFullWidthStay", "甲,乙（丙）：；", "甲,乙（丙）：；"},
                    CleanupCase{"Empty", "", ""}),
    caseName);

TEST(Punctuation, OnlyWholeCharacters)
{
    // "(" as the second byte of a (malformed) double-byte character stays.
    EXPECT_EQ(ReplaceEnglishPunctuation("\x81(("), "\x81(" + G("（"));
}

class Spaces : public testing::TestWithParam<CleanupCase> {};

TEST_P(Spaces, AreRemovedWithTheirLineBreak)
{
    EXPECT_EQ(ReplaceResumeSpaces(G(GetParam().before)), G(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Spaces,
    testing::Values(
        CleanupCase{"BlankLine", "A\r\n\r\nB", "AB"}, CleanupCase{"SpacesAroundTheBreak", "A  \r\n  B", "AB"},
        CleanupCase{"BreakBeforeTextStays", "A  \r\nB", "A  \r\nB"}, CleanupCase{"Tab", "A\r\n\tB", "AB"},
        CleanupCase{"IndentedNote", "甲局科员\r\n    （其间：学习）", "甲局科员（其间：学习）"},
        CleanupCase{"WhitespaceAtTheEnd", "A\r\n  ", "A"}, CleanupCase{"WhitespaceAtTheStart", "\r\n B", "B"},
        CleanupCase{"FullWidthSpaceIsNoWhitespace", "A\r\n　B", "A\r\n　B"},
        CleanupCase{"NoLineBreak", "A  B", "A  B"}, CleanupCase{"Empty", "", ""}),
    caseName);

TEST(ResumeCleanup, FormsChangeOnlyTheResume)
{
    MemoryForm form;
    form.setText("MemJianLi", G("1990.09——1994.07(甲)\r\n  乙"));
    form.setText("MemXingMing", G("(张)"));
    ReplaceEnglishPunctuation(form);
    ReplaceResumeSpaces(form);
    EXPECT_EQ(form.text("MemJianLi"), G("1990.09--1994.07（甲）乙"));
    EXPECT_EQ(form.text("MemXingMing"), G("(张)"));
}

} // namespace

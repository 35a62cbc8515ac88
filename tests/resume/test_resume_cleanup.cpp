/*
 * Row-driven checks of three text clean-ups on GBK bytes: replacing English punctuation, removing
 * spaces together with the line break they follow, and dropping blank lines. The rows for the
 * first two come from functions that the command-line tests also run through whole forms, while
 * the blank-line rows stand here. UTF-8 row text goes through G on both sides, so bytes are
 * compared with bytes. The last test uses the overloads that edit a form in place.
 */
#include "resume/resume_cleanup.h"

#include "../base/gbk_literal.h"
#include "document/memory_form.h"
#include "resume_cases.h"

#include <gtest/gtest.h>

#include <string>

using namespace velmora;

namespace {

std::string caseName(const testing::TestParamInfo<CleanupCase>& info)
{
    return info.param.name;
}

class Punctuation : public testing::TestWithParam<CleanupCase> {};

TEST_P(Punctuation, IsReplaced)
{
    EXPECT_EQ(replaceEnglishPunctuation(G(GetParam().before)), G(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(Cases, Punctuation, testing::ValuesIn(punctuationCases()), caseName);

TEST(Punctuation, OnlyWholeCharacters)
{
    // "(" as the second byte of a (malformed) double-byte character stays.
    EXPECT_EQ(replaceEnglishPunctuation("\x81(("), "\x81(" + G("（"));
}

class Spaces : public testing::TestWithParam<CleanupCase> {};

TEST_P(Spaces, AreRemovedWithTheirLineBreak)
{
    EXPECT_EQ(replaceResumeSpaces(G(GetParam().before)), G(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(Cases, Spaces, testing::ValuesIn(spacesCases()), caseName);

class BlankLines : public testing::TestWithParam<CleanupCase> {};

TEST_P(BlankLines, GoWithoutJoiningTheirNeighbours)
{
    EXPECT_EQ(removeBlankLines(G(GetParam().before)), G(GetParam().after));
}

// A line of spaces or tabs counts as blank, and one break stays between its neighbours. A lone \n
// or \r ends a line too: 甲\n\n乙\r\r丙 gives 甲\n乙\r丙.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlankLines,
    testing::Values(CleanupCase{"DatedLineStaysOnItsOwn",
                                "1995.07--1998.05  东江市规划局技术员（助理工程师）\r\n\r\n"
                                "1998.05--2005.06  东江市规划局科长\r\n",
                                "1995.07--1998.05  东江市规划局技术员（助理工程师）\r\n"
                                "1998.05--2005.06  东江市规划局科长\r\n"},
                    CleanupCase{"WhitespaceOnlyAndSeveral", "甲\r\n  \r\n\r\n\t\r\n乙", "甲\r\n乙"},
                    CleanupCase{"IndentedContinuationStays", "甲\r\n    （其间：学习）\r\n\r\n乙",
                                "甲\r\n    （其间：学习）\r\n乙"},
                    CleanupCase{"FirstAndLastLines", "\r\n甲\r\n乙\r\n  ", "甲\r\n乙\r\n"},
                    CleanupCase{"LoneLineFeeds", "甲\n\n乙\r\r丙", "甲\n乙\r丙"},
                    CleanupCase{"NothingBlank", "甲\r\n乙", "甲\r\n乙"}),
    caseName);

TEST(ResumeCleanup, FormsChangeOnlyTheResume)
{
    MemoryForm form;
    form.setText("MemJianLi", G("1990.09——1994.07(甲)\r\n  乙"));
    // The same ASCII brackets in another field must survive, since both overloads work on
    // MemJianLi alone.
    form.setText("MemXingMing", G("(张)"));
    replaceEnglishPunctuation(form);
    replaceResumeSpaces(form);
    EXPECT_EQ(form.text("MemJianLi"), G("1990.09--1994.07（甲）乙"));
    EXPECT_EQ(form.text("MemXingMing"), G("(张)"));
}

} // namespace

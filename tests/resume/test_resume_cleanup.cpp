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

TEST(ResumeCleanup, FormsChangeOnlyTheResume)
{
    MemoryForm form;
    form.setText("MemJianLi", G("1990.09——1994.07(甲)\r\n  乙"));
    form.setText("MemXingMing", G("(张)"));
    replaceEnglishPunctuation(form);
    replaceResumeSpaces(form);
    EXPECT_EQ(form.text("MemJianLi"), G("1990.09--1994.07（甲）乙"));
    EXPECT_EQ(form.text("MemXingMing"), G("(张)"));
}

} // namespace

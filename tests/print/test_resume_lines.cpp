// The resume's lines counted without a window are the lines the editor's
// resume box shows: its document laid out at the box's designed size.
#include "base/gbk.h"
#include "print/resume_lines.h"
#include "print/shown_lines.h"
#include "print/song_font.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

using namespace velmora;

namespace {

// The resume box's document: "宋体" 16 pixels, its inner margin, its width
// less the scroll bar, every paragraph hanging.
int boxLines(const QString& resume)
{
    QFont font(kSongFontName);
    // A size in pixels keeps the layout independent of the screen's resolution, which a size in
    // points would not.
    font.setPixelSize(kResumeFontPixels);
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(kResumeInnerMargin);
    document.setTextWidth(kResumeBoxWidth - kResumeScrollBarWidth);
    document.setPlainText(resume);
    QTextBlockFormat hanging;
    // The left margin moves the whole paragraph in and the equal negative indent takes its first
    // line back out, so a paragraph starts at the box's inner margin and its wrapped lines stand
    // one indent further in.
    hanging.setLeftMargin(kResumeHangingIndentPixels);
    hanging.setTextIndent(-kResumeHangingIndentPixels);
    QTextCursor cursor(&document);
    // The blocks exist only once the text is set, so this comes after setPlainText. Without the
    // selection the format would reach just the paragraph the cursor stands in, the first one.
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(hanging);
    return countShownLines(document);
}

struct ResumeCase {
    const char* name;
    QString resume;
};

// googletest finds this by the argument's type and prints the case's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const ResumeCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string caseName(const ::testing::TestParamInfo<ResumeCase>& info)
{
    return info.param.name;
}

class ResumeLines : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(ResumeLines, AreTheLinesTheResumeBoxShows)
{
    // Installed before the first layout and again for each case, so that a case run alone by a
    // filter has it too.
    installSongFontSubstitution();
    const QString& resume = GetParam().resume;
    // The two sides get the text in different forms: the count takes it converted to GBK, the box
    // takes the QString itself. The counts must agree in spite of that conversion.
    EXPECT_EQ(measureResumeLines(gbk::fromUnicode(resume)), boxLines(resume));
}

const QString kDated = QStringLiteral("1992.07--1998.03  东江市规划设计院技术员、助理工程师");
const QString kLong =
    QStringLiteral("                  （其间：2009.09--2012.07在东江大学公共管理专业在职研究生"
                   "学习，获管理学硕士学位，并于2011年赴海外进修城市规划与管理课程）");

// Each copy ends in its own break, so text appended to the result starts a new paragraph: thirty
// copies of kDated followed by kLong make 31 paragraphs. Zero times gives an empty text.
QString repeated(const QString& line, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += line + QStringLiteral("\r\n");
    return text;
}

// The cases vary the kind of break (CR LF, a lone CR, a lone LF, a paragraph separator), texts
// with no visible character, and what decides where a line wraps: leading spaces, tabs, full-width
// spaces, Latin words and a word too long to sit beside others. In WrapsUnderTheIndent the second
// paragraph is kLong twice with no break between.
INSTANTIATE_TEST_SUITE_P(
    Resumes, ResumeLines,
    ::testing::Values(
        ResumeCase{"Empty", ""}, ResumeCase{"OnlyABreak", "\r\n"}, ResumeCase{"OneLineNoBreak", kDated},
        ResumeCase{"OneLineAndBreak", kDated + "\r\n"},
        ResumeCase{"EmptyLinesBetween", kDated + "\r\n\r\n\r\n" + kDated},
        ResumeCase{"LoneCrAndLoneLf", kDated + "\r" + kDated + "\n" + kDated},
        ResumeCase{"WrapsUnderTheIndent", kLong + "\r\n" + kLong + kLong},
        ResumeCase{"ThirtyThreeLines", repeated(kDated, 30) + kLong},
        ResumeCase{"LatinWordsAndALongOne",
                   "2001.01--  Visiting scholar, Department of Urban Studies and Planning, "
                   "Massachusetts Institute of Technology, "
                   "Pneumonoultramicroscopicsilicovolcanoconiosisxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        ResumeCase{"TabsAndFullWidthSpaces",
                   "2003.06--2008.12\t东江市规划局\t规划科科长　　　　　　　　　　　　　　　　　　"
                   "　　　　　　　　　　　　　　　　　　　　　　　　　　兼"},
        ResumeCase{"OtherScripts", "2019.01--  한국어 Ελληνικά Русский ☃ ∑ ℃ ０１２３４５６７８９"
                                   "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"},
        ResumeCase{"ParagraphSeparator", kDated + QChar(QChar::ParagraphSeparator) + kLong}),
    caseName);

} // namespace

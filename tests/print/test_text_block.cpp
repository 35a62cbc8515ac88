// A text block laid out with its font's own engine (as the PDF's pages lay
// texts out, clear of Qt's shared font lock) gives the glyphs, places and
// lines of the block laid out with the font, as the preview draws it.
#include "print/song_font.h"
#include "print/text_block.h"

#include <QImage>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

using namespace velmora;
using namespace velmora::report;

namespace {

// One text with its layout. The size is in points, the width and the indent in millimetres; the
// test turns them into dots of its device before it lays anything out.
struct BlockCase {
    const char* name;
    QStringList paragraphs;
    double pointSize;
    bool bold;
    double widthMm;
    double hangingIndentMm;
    Qt::Alignment alignment;
    bool wrap;
};

void PrintTo(const BlockCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string caseName(const ::testing::TestParamInfo<BlockCase>& info)
{
    return info.param.name;
}

// Takes the list by value and sorts that copy, so the block's own runs keep their order. Runs go
// by their first glyph, from top to bottom and then from left to right: starts at (40, 10), (0,
// 22) and (0, 10) come out as (0, 10), (40, 10), (0, 22).
QList<QGlyphRun> inReadingOrder(QList<QGlyphRun> runs)
{
    std::ranges::sort(runs, [](const QGlyphRun& a, const QGlyphRun& b) {
        // value(0) gives the point (0, 0) for a run without glyphs, where indexing would read past
        // the end.
        const QPointF p = a.positions().value(0);
        const QPointF q = b.positions().value(0);
        return std::pair(p.y(), p.x()) < std::pair(q.y(), q.x());
    });
    return runs;
}

class TextBlockEngine : public ::testing::TestWithParam<BlockCase> {};

// Lays the same paragraphs out twice with the same options, first by the font and then by the raw
// font made from it, and compares the two results run by run.
TEST_P(TextBlockEngine, LaysOutAsTheFont)
{
    installSongFontSubstitution();
    const BlockCase& c = GetParam();
    // The image only lends its resolution to the layout. Nothing is painted on it, so its 8 by 8
    // dots need not hold the block.
    QImage device(8, 8, QImage::Format_Mono);
    // 1200 dots per inch as dots per metre: 12,000,000 / 254 is 47,244 in whole numbers, which
    // makes 47.244 dots per millimetre below.
    const int dotsPerMeter = 1200 * 10000 / 254;
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    const double dotsPerMm = dotsPerMeter / 1000.0;
    // A QFont made for a device takes the device's resolution at that moment, so the dots per
    // metre have to be set before this line.
    const QFont font(reportFont(kSongFontName, c.pointSize, c.bold, 1), &device);

    TextBlock::Options options;
    options.width = c.widthMm * dotsPerMm;
    options.hangingIndent = c.hangingIndentMm * dotsPerMm;
    // A pitch of 1.2 times the font size, from points to millimetres to dots: 12 points give 14.4
    // points, 5.08 mm, about 240 dots.
    options.linePitch = c.pointSize * 1.2 * dotsPerMm * 25.4 / 72;
    options.alignment = c.alignment;
    options.wrap = c.wrap;
    // Built before options.engine is set, so the engine is the one difference between the two
    // blocks.
    const TextBlock withFont(c.paragraphs, font, device, options);
    options.engine = QRawFont::fromFont(font);
    ASSERT_TRUE(options.engine.isValid());
    const TextBlock withEngine(c.paragraphs, font, device, options);

    EXPECT_EQ(withEngine.lineCount(), withFont.lineCount());
    // A line in several faces gives a run for each, in an order of no meaning.
    const QList<QGlyphRun> expected = inReadingOrder(withFont.glyphRuns());
    const QList<QGlyphRun> runs = inReadingOrder(withEngine.glyphRuns());
    // The loop below indexes both lists by one counter, so a difference in size has to end the
    // test here. Two empty lists would pass the loop without comparing anything, hence the next
    // check.
    ASSERT_EQ(runs.size(), expected.size());
    ASSERT_FALSE(runs.isEmpty());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        // A glyph index has a meaning only within its own face, so equal indexes prove equal
        // glyphs only together with the family and the pixel size compared below.
        EXPECT_EQ(runs[i].glyphIndexes(), expected[i].glyphIndexes()) << "run " << i;
        EXPECT_EQ(runs[i].positions(), expected[i].positions()) << "run " << i;
        EXPECT_EQ(runs[i].rawFont().familyName(), expected[i].rawFont().familyName()) << "run " << i;
        EXPECT_EQ(runs[i].rawFont().pixelSize(), expected[i].rawFont().pixelSize()) << "run " << i;
    }
}

// Asks the same questions twice on one thread with one engine, so an answer that is remembered
// must equal the one first worked out. The empty text counts as covered.
TEST(TextBlockEngine, CoversTheTextsItsFaceHas)
{
    installSongFontSubstitution();
    const QRawFont engine = QRawFont::fromFont(reportFont(kSongFontName, 12, false, 1));
    ASSERT_TRUE(engine.isValid());
    for (int asked = 0; asked < 2; ++asked) { // the second time from what the thread remembers
        EXPECT_TRUE(engineCovers(engine, u"张明远 1988.09"));
        EXPECT_TRUE(engineCovers(engine, u""));
        // No face has an unassigned character, in the first plane or beyond.
        EXPECT_FALSE(engineCovers(engine, u"张明远\u0378"));
        // This character lies beyond the first plane and takes two UTF-16 units in a QString (DBFF
        // DFFD), so it also tries the check on a surrogate pair.
        EXPECT_FALSE(engineCovers(engine, QString::fromUcs4(U"张\U0010FFFD")));
    }
}

const QString kResumeLine =
    QStringLiteral("2009.09--2012.07在东江大学公共管理专业在职研究生学习，获管理学硕士学位");

// BoldTitle is the one case that is bold and the one that does not wrap. HangingResume ends in an
// empty paragraph, which has no glyphs to compare but takes part in the line count.
// LongWordBrokenAnywhere has no space to break at within its 15 mm, and OtherScriptsFallBack mixes
// scripts so that one line may need several faces.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextBlockEngine,
    ::testing::Values(BlockCase{"ShortName", {"张　明"}, 12, false, 20, 0, Qt::AlignHCenter, true},
                      BlockCase{
                          "BoldTitle", {"干 部 任 免 审 批 表"}, 22, true, 120, 0, Qt::AlignHCenter, false},
                      BlockCase{"WrappedCjkRight",
                                {"东江市规划局局长东江市规划局副局长东江市规划局"},
                                10.5,
                                false,
                                30,
                                0,
                                Qt::AlignRight,
                                true},
                      BlockCase{"HangingResume",
                                {kResumeLine, "1988.09--1992.07  东江大学城市规划专业学习", ""},
                                12,
                                false,
                                150,
                                38,
                                Qt::AlignLeft,
                                true},
                      BlockCase{"LatinWordsAndDigits",
                                {"Urban planning & GIS, office WiFi 1988 88 ffi"},
                                8,
                                false,
                                25,
                                0,
                                Qt::AlignLeft,
                                true},
                      BlockCase{"LongWordBrokenAnywhere",
                                {"Supercalifragilisticexpialidocious"},
                                10.5,
                                false,
                                15,
                                0,
                                Qt::AlignLeft,
                                true},
                      BlockCase{"OtherScriptsFallBack",
                                {"한국어 Ελληνικά Русский ☃ ∑ ℃"},
                                10.5,
                                false,
                                40,
                                0,
                                Qt::AlignLeft,
                                true}),
    caseName);

} // namespace

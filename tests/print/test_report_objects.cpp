/*
 * Checks two things about text objects without a template: how a memo splits and returns its text,
 * and where a rich text object starts its wrapped lines. The first runs as a table of cases
 * through setText, lines and text. The second paints into an image and measures the ink, because
 * the line layout shows only in the drawing.
 */
#include "print/report_objects.h"
#include "print/report_renderer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

using namespace velmora::report;

namespace {

// lines is the split expected from text, and readBack is what text() returns after it, with CR LF
// behind each line whatever break was put in.
struct SplitCase {
    const char* name;
    QString text;
    QStringList lines;
    QString readBack;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << '"' << c.text.toStdString() << '"';
}

std::string caseName(const ::testing::TestParamInfo<SplitCase>& info)
{
    return info.param.name;
}

class MemoText : public ::testing::TestWithParam<SplitCase> {};

TEST_P(MemoText, SplitsAtEveryLineBreakAndReadsBackWithCrLf)
{
    MemoObject memo;
    memo.setText(GetParam().text);
    EXPECT_EQ(memo.lines(), GetParam().lines);
    EXPECT_EQ(memo.text(), GetParam().readBack);
}

// CR LF counts as one break, but LF CR as two with an empty line between. A final break ends the
// last line and opens no new one: "\r\n" gives one empty line, while "" gives none.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, MemoText,
    ::testing::Values(SplitCase{"Empty", "", {}, ""}, SplitCase{"OneLine", "群众", {"群众"}, "群众\r\n"},
                      SplitCase{"TwoLinesByCrLf", "中共\r\n党员", {"中共", "党员"}, "中共\r\n党员\r\n"},
                      SplitCase{"LoneCrAndLoneLf", "a\rb\nc", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
                      SplitCase{"LfThenCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
                      SplitCase{"FinalCrLf", "a\r\n", {"a"}, "a\r\n"},
                      SplitCase{"OnlyCrLf", "\r\n", {""}, "\r\n"},
                      SplitCase{"FinalEmptyLine", "a\r\n\r\n", {"a", ""}, "a\r\n\r\n"}),
    caseName);

// The left edge of the ink of each text line, in pixels, top to bottom.
std::vector<int> lineStarts(const QImage& image)
{
    std::vector<int> starts;
    // Scans row by row: neighbouring rows with ink form one text line, and the next blank row
    // closes it. Lines must therefore be separated by blank rows, and the last must end above the
    // bottom edge.
    bool inLine = false;
    int left = image.width();
    for (int y = 0; y < image.height(); ++y) {
        int rowLeft = image.width();
        for (int x = 0; x < image.width(); ++x) {
            // Pixels lighter than mid-grey, such as the soft edges of glyphs, do not count as ink.
            if (qGray(image.pixel(x, y)) < 128) {
                rowLeft = x;
                break;
            }
        }
        if (rowLeft < image.width()) {
            inLine = true;
            left = std::min(left, rowLeft);
        } else if (inLine) {
            starts.push_back(left);
            inLine = false;
            left = image.width();
        }
    }
    return starts;
}

TEST(RichTextObject, WrappedLinesContinueAtTheHangingIndent)
{
    constexpr double dotsPerMm = 10;
    RichTextObject resume;
    resume.rect = QRectF(0, 0, 80, 60);
    resume.style.pointSize = 12;
    resume.style.padding = 1;
    resume.setHangingIndent(36); // half an inch: 12.7 mm
    // One paragraph that wraps twice, then one that fits on its line.
    resume.setText(QString(40, QChar(u'中')) + "\r\n" + QString(3, QChar(u'中')));

    QImage image(800, 600, QImage::Format_RGB32);
    // Fixes the resolution at 96 dpi, so the font scale below does not depend on the screen.
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintScale scale;
    scale.dotsPerMm = dotsPerMm;
    // Here 10 * 25.4 / 96 = 2.65: a 12 point font, 16 pixels at 96 dpi, grows to 42 pixels, which
    // is 4.2 mm at 10 dots per mm.
    scale.fontScale = dotsPerMm * 25.4 / image.logicalDpiY();
    resume.paint(painter, scale);
    painter.end();

    const std::vector<int> starts = lineStarts(image);
    ASSERT_EQ(starts.size(), 4u);
    const int indent = qRound(12.7 * dotsPerMm);
    // The glyph's own side bearing comes on top of the 1 mm padding.
    EXPECT_NEAR(starts[0], 10, 6);
    EXPECT_NEAR(starts[1] - starts[0], indent, 2); // wrapped: at the indent
    EXPECT_NEAR(starts[2] - starts[0], indent, 2);
    // Both paragraphs begin with the same glyph, so their edges must match to the pixel.
    EXPECT_EQ(starts[3], starts[0]); // the next paragraph starts at the left again
}

} // namespace

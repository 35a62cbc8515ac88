// Texts laid out on a worker thread and drawn by the thread that writes the
// PDF: the glyphs come out as the layout draws them, even once the worker's
// fonts are gone with its thread.
#include "print/print_report.h"
#include "print/report_renderer.h"
#include "print/text_block.h"

#include "print_fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <thread>

using namespace velmora;
using report::TextBlock;
using report::TextGlyphs;

namespace {

// A new QImage holds undefined pixels. The white fill makes two images equal wherever nothing is
// drawn, which the comparison of whole images relies on.
QImage blankImage()
{
    QImage image(320, 160, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Draws one block directly and the same block by way of glyphs taken on another thread, at the
// same offset on images of the same size and format, then compares the images.
TEST(TextGlyphs, DrawAsTheirLayoutWhenTheThreadThatLaidThemOutHasEnded)
{
    const QStringList paragraphs{QStringLiteral("A first paragraph long enough to wrap twice over"),
                                 QStringLiteral("and a second one")};
    TextBlock::Options options;
    options.width = 180;
    options.hangingIndent = 24;
    options.linePitch = 18;
    options.alignment = Qt::AlignHCenter;
    const QFont font = report::reportFont(QStringLiteral("Sans"), 11, false, 1);

    QImage laidOut = blankImage();
    {
        // The image that is painted on also gives the layout its metrics. The braces end the
        // painter before the image is compared.
        const TextBlock block(paragraphs, font, laidOut, options);
        // Two paragraphs in four lines or more mean that wrapping, and with it the hanging indent,
        // took part in the picture.
        ASSERT_GE(block.lineCount(), 4);
        QPainter painter(&laidOut);
        block.draw(painter, QPointF(7, 5));
    }

    std::optional<TextGlyphs> glyphs;
    // The block and the image it was measured on live and die in the worker. Joining at once makes
    // it safe to read `glyphs` here, and it keeps the two threads from using the shared `font` at
    // the same time.
    std::thread([&] {
        const QImage metrics = blankImage();
        glyphs = TextGlyphs::of(TextBlock(paragraphs, font, metrics, options));
    }).join();
    ASSERT_TRUE(glyphs) << "a fallback font took part";
    QImage drawn = blankImage();
    {
        // Declared before the painter, so the fonts are destroyed after it and outlast whatever it
        // draws with them.
        report::RawFonts fonts;
        QPainter painter(&drawn);
        glyphs->draw(painter, QPointF(7, 5), fonts);
    }
    EXPECT_EQ(drawn, laidOut);
}

struct PdfWord {
    QString text;
    QRectF box;
};

// Pipes the PDF through pdftotext, which reads standard input and writes standard output for the
// two dashes, and reads each word with its box out of the markup. When the tool does not finish in
// time the list is empty, which the caller's check on the number of words turns into a failure.
std::vector<PdfWord> pdfWords(const QByteArray& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {"-bbox", "-", "-"});
    tool.write(pdf);
    // The end of the input tells the tool that the PDF is complete; without it the tool would go
    // on waiting for more until the time ran out.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(30000))
        return {};
    // Groups 1 to 4 are the box's left, top, right and bottom, group 5 the text. Entities in the
    // text stay escaped, which does no harm as both sides of the comparison are read alike.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (const QRegularExpressionMatch& match :
         word.globalMatch(QString::fromUtf8(tool.readAllStandardOutput())))
        words.push_back(
            {match.captured(5), QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                       QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    return words;
}

QByteArray pdfOf(const report::Report& report)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    report::writeReportPdf(report, pdf);
    return pdf.data();
}

// The example form laid out on a thread that has ended prints every word
// where the PDF laid out in place has it.
TEST(TextGlyphs, FormLaidOutAheadPrintsAsOneLaidOutInPlace)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
    const report::Report inPlace = preparePrintReport(exampleForm(), 12, shippedTemplatePath());
    // A copy made before the layout, so that `inPlace` is still laid out by the writing of its
    // PDF.
    report::Report ahead = inPlace;
    std::thread([&] { report::layOutForPdf(ahead); }).join();

    const std::vector<PdfWord> expected = pdfWords(pdfOf(inPlace));
    const std::vector<PdfWord> words = pdfWords(pdfOf(ahead));
    // Guards against two empty or nearly empty lists, which would agree with each other and prove
    // nothing.
    ASSERT_GT(expected.size(), 50u);
    ASSERT_EQ(words.size(), expected.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, expected[i].text);
        // Compares two opposite corners, so a word that has moved and one that has changed size
        // both show. The horizontal and vertical differences are added: 0.004 and 0.004 pass,
        // 0.006 and 0.006 do not.
        for (const auto& [got, want] : {std::pair(words[i].box.topLeft(), expected[i].box.topLeft()),
                                        std::pair(words[i].box.bottomRight(), expected[i].box.bottomRight())})
            EXPECT_LT((got - want).manhattanLength(), 0.01) << words[i].text.toStdString();
    }
}

} // namespace

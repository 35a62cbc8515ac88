// The PDF's pages as the writer makes them: made on a worker thread that has
// ended they are the pages made in place; a PDF reader draws them as QPainter
// paints the report; their texts read back as they were set; and the file
// holds together, a bookmark for each form.
#include "base/error.h"
#include "print/print_report.h"
#include "print/report_renderer.h"
#include "print/song_font.h"

#include "print_fixtures.h"
#include "tool_output.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace velmora;

namespace {

bool havePoppler()
{
    return !QStandardPaths::findExecutable("pdftoppm").isEmpty() &&
           !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

QString savedPdf(const QTemporaryDir& dir, const QByteArray& pdf, const QString& name = "out.pdf")
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
    return path;
}

QByteArray pdfOf(const std::vector<const report::Report*>& reports,
                 report::PdfKind kind = report::PdfKind::Plain)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    report::ReportPdfStream stream(pdf, reports.front()->metadata, kind);
    for (const report::Report* report : reports)
        stream.append(*report);
    stream.finish();
    return pdf.data();
}

TEST(PdfPages, MadeOnAThreadThatHasEndedAreThoseMadeInPlace)
{
    const report::Report report = preparePrintReport(exampleForm(), 12, shippedTemplatePath());
    const report::PdfReportPages inPlace = report::pdfPagesOf(report);
    report::PdfReportPages ahead;
    std::thread([&] { ahead = report::pdfPagesOf(report); }).join();

    ASSERT_EQ(inPlace.pages.size(), 2u);
    ASSERT_EQ(ahead.pages.size(), inPlace.pages.size());
    for (std::size_t i = 0; i < inPlace.pages.size(); ++i) {
        EXPECT_EQ(ahead.pages[i].content, inPlace.pages[i].content) << "page " << i;
        EXPECT_EQ(ahead.pages[i].glyphs, inPlace.pages[i].glyphs) << "page " << i;
        EXPECT_EQ(ahead.pages[i].images.size(), inPlace.pages[i].images.size()) << "page " << i;
    }
    EXPECT_FALSE(inPlace.pages[0].glyphs.empty());
}

// The page painted by QPainter at `dpi`, its texts laid out as on the PDF's
// device: at 1200 dots per inch (a text wraps by the metrics of the
// resolution it is laid out at), scaled down.
QImage painted(const report::ReportPage& page, int dpi)
{
    constexpr int kLaidOutAt = 1200;
    QImage image((page.size * dpi / 25.4).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kLaidOutAt / 0.0254));
    image.setDotsPerMeterY(qRound(kLaidOutAt / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(double(dpi) / kLaidOutAt, double(dpi) / kLaidOutAt);
    report::paintReportPage(painter, page,
                            report::fitPage(page, QRectF(QPointF(), page.size * kLaidOutAt / 25.4), image));
    return image;
}

constexpr int kDpi = 200;

// The PDF's first page as poppler draws it, at the size of `like`.
QImage drawnByReader(const QTemporaryDir& dir, const QString& pdf, const QImage& like)
{
    const QString stem = dir.filePath("drawn");
    toolOutput("pdftoppm", {"-f", "1", "-l", "1", "-singlefile", "-r", QString::number(kDpi), pdf, stem});
    return QImage(stem + ".ppm").copy(QRect(QPoint(), like.size())).convertToFormat(QImage::Format_RGB32);
}

// The mean difference of the two pictures' gray levels, each taken in blocks
// of 8 × 8 pixels so that two rasterisers' edges of a glyph count for little.
double meanDifference(const QImage& a, const QImage& b)
{
    const QSize blocks = a.size() / 8;
    const QImage x = a.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int row = 0; row < blocks.height(); ++row)
        for (int column = 0; column < blocks.width(); ++column)
            sum += std::abs(qGray(x.pixel(column, row)) - qGray(y.pixel(column, row)));
    return sum / (blocks.width() * blocks.height());
}

TEST(PdfPages, DrawnByAReaderLookAsQPainterPaintsThem)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils (pdftoppm) not installed";
    const report::Report report = preparePrintReport(exampleForm(), 12, shippedTemplatePath());
    QTemporaryDir dir;
    const QImage expected = painted(report.pages[0], kDpi);
    const QImage drawn = drawnByReader(dir, savedPdf(dir, pdfOf({&report})), expected);
    ASSERT_EQ(drawn.size(), expected.size()) << "poppler drew nothing";

    // What the comparison tells apart: the same page with its first column
    // of labels moved by a millimetre.
    report::Report moved = report;
    for (const auto& object : moved.pages[0].objects)
        if (!object->name.startsWith(u"mem") && object->rect.left() < 40)
            object->rect.translate(1, 0);
    const QImage shifted = drawnByReader(dir, savedPdf(dir, pdfOf({&moved}), "moved.pdf"), expected);

    const double same = meanDifference(drawn, expected);
    const double differs = meanDifference(shifted, expected);
    // Two rasterisers differ by about 1.2 over a page drawn with a TrueType
    // Song face, by 1.6 with one of CFF outlines (thin strokes, smoothed
    // otherwise); a millimetre's shift of one column makes about 3.9 and 4.6.
    const bool cffFace = !QRawFont::fromFont(QFont(songFontFamily())).fontTable("CFF ").isEmpty();
    EXPECT_LT(same, cffFace ? 2.0 : 1.6);
    EXPECT_GT(differs, 2 * same) << "the comparison does not see a millimetre";
}

struct TextRow {
    const char* name;
    QString text;
    double width; // of the memo, millimetres
    int lines;    // that pdftotext reads
};

class PdfTexts : public ::testing::TestWithParam<TextRow> {};

QString withoutSpace(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

TEST_P(PdfTexts, ReadBackAsTheyWereSet)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
    const TextRow& row = GetParam();
    report::Report report;
    report.pages.emplace_back();
    report.pages[0].size = QSizeF(120, 60);
    auto memo = std::make_unique<report::MemoObject>();
    memo->rect = QRectF(5, 5, row.width, 50);
    memo->setText(row.text);
    report.pages[0].objects.push_back(std::move(memo));

    QTemporaryDir dir;
    const QString read = toolOutput("pdftotext", {savedPdf(dir, pdfOf({&report})), "-"});
    EXPECT_EQ(withoutSpace(read), withoutSpace(row.text)) << read.toStdString();
    EXPECT_EQ(read.split(u'\n', Qt::SkipEmptyParts).size() - (read.contains(u'\f') ? 1 : 0), row.lines)
        << read.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PdfTexts,
    ::testing::Values(TextRow{"Chinese", QStringLiteral("东江市规划局副局长"), 100, 1},
                      TextRow{"Latin", QStringLiteral("Velmora 1.0 (A-Z) 1988.09--1992.07"), 100, 1},
                      TextRow{"FullWidthPunctuation", QStringLiteral("（一）、，。：；“好”！"), 100, 1},
                      TextRow{"Empty", QString(), 100, 0},
                      TextRow{"Wrapped", QStringLiteral("东江大学城市规划专业学习东江市规划设计院"), 25, 4}),
    [](const ::testing::TestParamInfo<TextRow>& info) { return std::string(info.param.name); });

// Characters that no installed face has, so that every one of them is drawn
// as its font's missing glyph: found among code points of the private use
// planes and of Thai, which few faces hold.
QStringList charactersNoFaceHas()
{
    QList<QRawFont> faces;
    for (const QString& family : QFontDatabase::families())
        faces << QRawFont::fromFont(QFont(family));
    QStringList found;
    for (const char32_t c :
         {U'\U000F0041', U'\U000F0042', U'\U0010FF41', U'\U0010FF42', U'\u0E44', U'\u0E17'})
        if (std::ranges::none_of(faces, [c](const QRawFont& face) { return face.supportsCharacter(c); }))
            found << QString::fromUcs4(&c, 1);
    return found;
}

struct MissingRow {
    const char* name;
    QString text; ///< %1 and %2: two characters that no face has
};

class PdfMissingGlyphs : public ::testing::TestWithParam<MissingRow> {};

// Every missing glyph is the same glyph of its font: what each one stands
// for still reads back, in plain PDF and PDF/A alike.
TEST_P(PdfMissingGlyphs, ReadBackAsTheCharactersTheyStandFor)
{
    if (!havePoppler() || QStandardPaths::findExecutable("qpdf").isEmpty())
        GTEST_SKIP() << "poppler-utils or qpdf not installed";
    const QStringList missing = charactersNoFaceHas();
    if (missing.size() < 2)
        GTEST_SKIP() << "all but one candidate character are in some face here";
    const QString text = QString(GetParam().text).replace("%1", missing[0]).replace("%2", missing[1]);
    report::Report report;
    report.pages.emplace_back();
    report.pages[0].size = QSizeF(120, 60);
    auto memo = std::make_unique<report::MemoObject>();
    memo->rect = QRectF(5, 5, 100, 50);
    memo->setText(text);
    report.pages[0].objects.push_back(std::move(memo));

    QTemporaryDir dir;
    for (const report::PdfKind kind : {report::PdfKind::Plain, report::PdfKind::ArchivePdfA1b}) {
        const QString pdf = savedPdf(dir, pdfOf({&report}, kind));
        const QString read = toolOutput("pdftotext", {pdf, "-"});
        EXPECT_EQ(withoutSpace(read), withoutSpace(text)) << read.toStdString();
        QProcess check;
        check.start("qpdf", {"--check", pdf});
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PdfMissingGlyphs,
                         ::testing::Values(MissingRow{"Thai", QStringLiteral("ไทย")},
                                           MissingRow{"TwoInOneLine", QStringLiteral("%1%2")},
                                           MissingRow{"BetweenOrdinaryOnes", QStringLiteral("东江%1市A")},
                                           MissingRow{"SameTwice", QStringLiteral("%1东%1%1")},
                                           MissingRow{"OnTwoLines", QStringLiteral("%2\n张%1\n%2")}),
                         [](const ::testing::TestParamInfo<MissingRow>& info) {
                             return std::string(info.param.name);
                         });

// A face whose outlines are CFF (the Noto CJK faces are) goes in as a
// subset of CID-keyed CFF, and its texts still read back; only where such a
// face is installed.
TEST(PdfFonts, CffFaceGoesInAsASubsetAndReadsBack)
{
    if (!havePoppler() || QStandardPaths::findExecutable("pdffonts").isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    QString cffFamily;
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
        QFont font(family);
        if (QFontInfo(font).family() == family && !QRawFont::fromFont(font).fontTable("CFF ").isEmpty()) {
            cffFamily = family;
            break;
        }
    }
    if (cffFamily.isEmpty())
        GTEST_SKIP() << "no CFF face for Chinese installed";
    report::Report report;
    report.pages.emplace_back();
    report.pages[0].size = QSizeF(120, 60);
    auto memo = std::make_unique<report::MemoObject>();
    memo->rect = QRectF(5, 5, 100, 50);
    memo->style.family = cffFamily;
    memo->setText(QStringLiteral("东江市规划局（副局长）A1"));
    report.pages[0].objects.push_back(std::move(memo));

    QTemporaryDir dir;
    const QString pdf = savedPdf(dir, pdfOf({&report}));
    EXPECT_EQ(withoutSpace(toolOutput("pdftotext", {pdf, "-"})), QStringLiteral("东江市规划局（副局长）A1"));
    const QString fonts = toolOutput("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QRegularExpression("CID Type 0C\\s+Identity-H\\s+yes\\s+yes")))
        << fonts.toStdString();
}

TEST(PdfFile, HoldsTogetherWithABookmarkForEachForm)
{
    if (QStandardPaths::findExecutable("qpdf").isEmpty())
        GTEST_SKIP() << "qpdf not installed";
    report::Report first = preparePrintReport(exampleForm(), 12, shippedTemplatePath());
    report::Report second = first;
    first.metadata.title = QStringLiteral("甲");
    second.metadata.title = QStringLiteral("乙 (2)");
    QTemporaryDir dir;
    for (const report::PdfKind kind : {report::PdfKind::Plain, report::PdfKind::ArchivePdfA1b}) {
        const QString pdf = savedPdf(dir, pdfOf({&first, &second}, kind));
        QProcess check;
        check.start("qpdf", {"--check", pdf});
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();

        const QJsonObject json =
            QJsonDocument::fromJson(toolOutput("qpdf", {"--json", "--json-key=outlines", pdf}).toUtf8())
                .object();
        QStringList bookmarks;
        for (const QJsonValue& item : json.value("outlines").toArray())
            bookmarks << item["title"].toString() + u'@' + QString::number(item["destpageposfrom1"].toInt());
        EXPECT_EQ(bookmarks, QStringList({"甲@1", "乙 (2)@3"}));
    }
}

TEST(PdfFile, WithoutAPageIsNotWrittenAtAll)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    report::ReportPdfStream stream(pdf, {});
    stream.append(report::Report());
    stream.finish();
    EXPECT_TRUE(pdf.data().isEmpty()) << pdf.data().left(40).toStdString();
}

TEST(PdfFile, ThatCannotBeWrittenFails)
{
    const report::Report report = preparePrintReport(exampleForm(), 12, shippedTemplatePath());
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    report::ReportPdfStream stream(readOnly, {});
    stream.append(report);
    EXPECT_THROW(stream.finish(), WriteError);
}

} // namespace

// Photos go into a PDF as their JPEG bytes, and the PDF stays whole around
// them: every object where its cross-reference entry says, every photo shown.
#include "print/pdf_page_content.h"
#include "print/print_report.h"
#include "print/report_renderer.h"

#include "picture/photo.h"
#include "picture/picture_geometry.h"
#include "print_fixtures.h"
#include "test_pictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tool_output.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Prints one form per photo into a single PDF and checks the result from outside. photoRows makes
// the JPEGs, printedWithPhoto turns each into a report, and the test appends the reports to one
// stream in row order. The finished bytes are searched for the JPEGs, the cross-reference table is
// followed, and poppler lists and draws the images. The expected page numbers and the use of
// reports[0] rest on the order of the rows.
struct PhotoRow {
    const char* name;
    std::string jpeg;
    bool asItsBytes; // else decoded and encoded again, as the engine does
};

std::string progressiveGrayJpeg(int width, int height)
{
    QImage gray(width, height, QImage::Format_Grayscale8);
    gray.fill(40);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(gray));
    return buffer.data().toStdString();
}

// Orientation 6 means a quarter turn, so the 60 × 80 picture is to be shown as 80 × 60 and its own
// bytes are expected not to be in the PDF.
std::vector<PhotoRow> photoRows()
{
    const std::string quarters = test::QuartersJpeg(60, 80, {Qt::red, Qt::blue, Qt::green, Qt::yellow});
    return {
        {"baseline colour", quarters, true},
        {"progressive gray", progressiveGrayJpeg(50, 70), true},
        {"turned by Exif", test::WithExifOrientation(quarters, 6), false},
    };
}

report::Report printedWithPhoto(const std::string& jpeg)
{
    MemoryForm form = exampleForm();
    std::optional<Photo> photo;
    loadPhotoFromStream(jpeg, photo);
    form.setPhoto(photo);
    return preparePrintReport(form, 10, shippedTemplatePath());
}

// Every object the writer's cross-reference table names begins where it
// says (the updates that may follow it name their own).
void expectCrossReferencesHold(const QByteArray& pdf)
{
    // The marker and its newline are 10 bytes, hence the + 10 below. A missing marker gives -1 and
    // ends this helper, though not the test that called it.
    const qsizetype startxref = pdf.indexOf("startxref\n");
    ASSERT_GT(startxref, 0);
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').first().toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\n0 ")) << "startxref points elsewhere";
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int count = lines[1].split(' ')[1].toInt();
    ASSERT_GT(count, 10);
    for (int object = 1; object < count; ++object) {
        // lines[0] is "xref", lines[1] is "0 N" and lines[2] is the entry of object 0, so object 3
        // has lines[5].
        const QByteArray& entry = lines[2 + object];
        // An entry is 20 bytes with its line end: 10 digits of offset, a space, 5 of generation, a
        // space, the letter at index 17, then two bytes more. Splitting at the newline leaves 19.
        ASSERT_EQ(entry.size(), 19) << entry.constData();
        if (entry[17] == 'n') {
            EXPECT_TRUE(
                pdf.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(object) + " 0 obj\n"))
                << "object " << object;
        }
    }
}

class PdfPhotos : public ::testing::TestWithParam<report::PdfKind> {};

TEST_P(PdfPhotos, GoInAsTheirJpegBytesAndShow)
{
    const std::vector<PhotoRow> rows = photoRows();
    std::vector<report::Report> reports;
    for (const PhotoRow& row : rows)
        reports.push_back(printedWithPhoto(row.jpeg));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    report::ReportPdfStream stream(buffer, {}, GetParam());
    for (const report::Report& report : reports)
        stream.append(report);
    stream.finish();
    const QByteArray pdf = buffer.data();

    for (const PhotoRow& row : rows)
        EXPECT_EQ(pdf.contains(QByteArray::fromStdString(row.jpeg)), row.asItsBytes) << row.name;
    expectCrossReferencesHold(pdf);

    // The checks above need no tool, so they have run even where this skips the rest.
    if (QStandardPaths::findExecutable("pdfimages").isEmpty() ||
        QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfimages, pdftoppm) not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("photos.pdf");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf);
    }
    // page num type width height color comp ...
    static const QRegularExpression image(R"(^\s*(\d+)\s+\d+\s+image\s+(\d+)\s+(\d+)\s+(\w+))",
                                          QRegularExpression::MultilineOption);
    QStringList listed;
    for (const QRegularExpressionMatch& match : image.globalMatch(toolOutput("pdfimages", {"-list", file})))
        listed.append(match.capturedTexts().mid(1).join(' '));
    EXPECT_EQ(listed, QStringList({"1 60 80 rgb", "3 50 70 gray", "5 80 60 rgb"}));

    // Poppler draws the colour photo's top-left quarter red where the form
    // has its photo.
    const auto* frame = reports[0].find<report::PictureObject>(u"PicZhaoPian");
    ASSERT_TRUE(frame);
    const QRectF photo = fittedRect(QSize(60, 80), frame->rect);
    const QString stem = dir.filePath("page");
    toolOutput("pdftoppm", {"-r", "50", "-f", "1", "-l", "1", "-singlefile", file, stem});
    const QImage page(stem + ".ppm");
    ASSERT_FALSE(page.isNull()) << "poppler drew nothing";
    // A quarter of the way in from the photo's corner is the middle of its red quarter, clear of
    // the borders with the other colours.
    const QPointF mm = photo.topLeft() + QPointF(photo.width(), photo.height()) / 4;
    // Pixels per millimetre, the same on both axes: at 50 dpi a page 210 mm wide is about 413
    // pixels, so 1.97 to the millimetre.
    const QColor drawn = page.pixelColor((mm * page.width() / reports[0].pages[0].size.width()).toPoint());
    // Enough red rules out the blue and green quarters, little green rules out yellow and white
    // paper; the margins leave room for JPEG loss.
    EXPECT_GT(drawn.red(), 200) << drawn.name().toStdString();
    EXPECT_LT(drawn.green(), 60) << drawn.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PdfPhotos,
                         ::testing::Values(report::PdfKind::Plain, report::PdfKind::ArchivePdfA1b),
                         [](const auto& info) {
                             return info.param == report::PdfKind::Plain ? "Plain" : "ArchivePdfA1b";
                         });

} // namespace

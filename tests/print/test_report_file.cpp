// A prepared report written in the report layer's format and read back: the
// same pages, objects, texts and pictures, drawn alike.
#include "base/error.h"
#include "print/print_report.h"
#include "print/report_file.h"
#include "print/report_renderer.h"
#include "print/report_template.h"

#include "print_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::report;

namespace {

// At 2 dots per mm an A4 page of 210 by 297 mm fills the 420 by 594 image exactly. The white fill
// is needed because a new QImage holds undefined pixels, which would make two drawings differ by
// chance.
QImage drawn(const ReportPage& page)
{
    QImage image(QSize(420, 594), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintScale scale;
    scale.dotsPerMm = 2;
    paintReportPage(painter, page, scale);
    return image;
}

TEST(PreparedReport, ComesBackAsItWasWritten)
{
    const MemoryForm form = exampleForm();
    // The photo is read through the optional at the end, and without one the picture would not be
    // tested.
    ASSERT_TRUE(form.photo());
    Report report = shippedTemplate();
    // Twenty lines set the résumé to 13 points with an indent of 116. The file must carry this
    // style too, or the drawings would differ.
    fillPrintReport(report, form, 20);
    QTemporaryDir dir;
    // The Chinese file name also puts a path outside ASCII through saving and loading.
    const QString path = dir.filePath(QStringLiteral("张明远.vrp"));
    savePreparedReport(report, path);
    const Report loaded = loadPreparedReport(path);

    // The loops below index both reports in parallel, so the counts must agree before they run.
    ASSERT_EQ(loaded.pages.size(), report.pages.size());
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const ReportPage& written = report.pages[p];
        const ReportPage& read = loaded.pages[p];
        EXPECT_EQ(read.size, written.size);
        ASSERT_EQ(read.objects.size(), written.objects.size());
        for (std::size_t o = 0; o < written.objects.size(); ++o) {
            const ReportObject& a = *written.objects[o];
            const ReportObject& b = *read.objects[o];
            // typeid on a reference gives the object's real class, so a rich text read back as a
            // memo fails here even if its texts are the same.
            EXPECT_EQ(typeid(a), typeid(b)) << a.name.toStdString();
            EXPECT_EQ(b.name, a.name);
            EXPECT_EQ(b.rect, a.rect) << a.name.toStdString();
            EXPECT_EQ(b.texts(), a.texts()) << a.name.toStdString();
        }
        // Drawing both pages covers what is not compared one by one above, such as fonts, frames
        // and fills.
        EXPECT_EQ(drawn(read), drawn(written)) << "page " << p;
    }
    const auto* photo = loaded.find<PictureObject>(QStringLiteral("PicZhaoPian"));
    ASSERT_NE(photo, nullptr);
    // The picture must keep its size in pixels, not be scaled to its box on the page.
    EXPECT_EQ(photo->picture.size(), form.photo()->size);
}

TEST(PreparedReport, DamagedFileIsRefusedWithItsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("坏.vrp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The XML is well formed and the page valid, so the refusal has to come from the picture's
    // data.
    file.write("<report version=\"1\"><page width=\"210\" height=\"297\"><picture x=\"1\" y=\"1\" w=\"2\" "
               "h=\"2\">bm90IGEgcGljdHVyZQ==</picture></page></report>");
    // Closing writes out the buffered bytes before the file is loaded by its path.
    file.close();
    try {
        loadPreparedReport(path);
        FAIL() << "a picture that is no picture was read";
    } catch (const Error& error) {
        const QString text = QString::fromUtf8(error.what());
        // The message must name the kind of file, the file itself and the reason.
        EXPECT_TRUE(text.startsWith(QStringLiteral("报表文件 ")) && text.contains(QStringLiteral("坏.vrp")) &&
                    text.contains(QStringLiteral("图片数据无效")))
            << error.what();
    }
}

} // namespace

// A prepared report beyond the reader's limits is refused before anything
// is laid out or decoded, with the reason.
TEST(PreparedReport, BeyondItsLimitsIsRefused)
{
    // 25 million pixels of one grey value pack into a small PNG, so the limit has to act on the
    // picture's dimensions and not on the size of its data.
    QImage grey(5000, 5000, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    grey.save(&buffer, "PNG");
    const QByteArray picture = "<picture x=\"0\" y=\"0\" w=\"1\" h=\"1\">" + png.toBase64() + "</picture>";
    // Nine million pixels each. The case holds two, 18 million together, fewer than the single
    // large picture above, yet it is refused for the same reason.
    QImage small(3000, 3000, QImage::Format_Grayscale8);
    small.fill(128);
    QByteArray smallPng;
    QBuffer smallBuffer(&smallPng);
    smallBuffer.open(QIODevice::WriteOnly);
    small.save(&smallBuffer, "PNG");
    const QByteArray smallPicture =
        "<picture x=\"0\" y=\"0\" w=\"1\" h=\"1\">" + smallPng.toBase64() + "</picture>";
    // Inserts the text unescaped, so it must not contain characters with a meaning in XML.
    const auto memo = [](const QByteArray& text) {
        return "<memo x=\"0\" y=\"0\" w=\"1\" h=\"1\">" + text + "</memo>";
    };
    struct Case {
        const char* name;
        QByteArray objects;
        const char* reason;
    };
    // Each case aims at one limit. For example, twelve texts of 90,000 characters each stay under
    // the 100,000 allowed for one text but add up to 1,080,000, over the 1,000,000 allowed
    // together.
    const Case cases[] = {
        {"LineBreaks", memo(QByteArray(5'000'000, '\n')), "超过 2000 行"},
        {"OneLongWord", memo(QByteArray(1'000'000, 'x')), "超过 100000 个字符"},
        {"TextsTogether", memo(QByteArray(90'000, 'x')).repeated(12), "合计超过 1000000 个字符"},
        {"PictureBeyondThePixelLimit", picture, "图片过大"},
        {"PicturesBeyondTheirTotal", smallPicture.repeated(2), "图片过大"},
        {"MillionsOfElements", QByteArray("<rect x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>").repeated(1'000'000),
         "元素过多"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes =
            "<report version=\"1\"><page width=\"210\" height=\"297\">" + c.objects + "</page></report>";
        try {
            // Parses from memory; the name is used for the message and no such file is needed.
            // ADD_FAILURE lets the remaining cases run, where FAIL would end the test.
            parsePreparedReport(bytes, QStringLiteral("hostile.vrp"));
            ADD_FAILURE() << c.name << " was read";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.name << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find("hostile.vrp"), std::string::npos) << c.name;
        }
    }
}

// A PDF whose faces have CFF outlines embeds subsets of them: a form's
// PDF stays the size it has with a TrueType face (a whole CJK face is 20 MB).
#include "print/print_report.h"
#include "print/report_renderer.h"

#include "print_fixtures.h"
#include "tool_output.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct FormsRow {
    const char* name;
    int forms;
    // The PDF must stay below this. Twenty forms get 800 KB, 40 KB each, which two subsets of 60
    // KB in all, embedded anew for each form, would exceed: 20 * 60 = 1200.
    qsizetype mostBytes;
};

class CffFonts : public ::testing::TestWithParam<FormsRow> {};

TEST_P(CffFonts, AreEmbeddedAsSubsets)
{
    const FormsRow& row = GetParam();
    const report::Report report = preparePrintReport(exampleForm(), 12, shippedTemplatePath());
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    report::ReportPdfStream stream(pdf, report.metadata, report::PdfKind::ArchivePdfA1b);
    for (int i = 0; i < row.forms; ++i)
        stream.append(report);
    stream.finish();
    const QByteArray bytes = pdf.data();

    // Counted in the raw bytes, so these checks rely on the writer's exact spelling, spaces
    // included, and on font dictionaries left uncompressed.
    const qsizetype fonts = bytes.count("/Type/Font/Subtype/Type0");
    EXPECT_GE(fonts, 1);
    EXPECT_EQ(bytes.count("/Subtype/CIDFontType0C"), fonts) << "a face without CFF outlines";
    EXPECT_EQ(bytes.count("/CIDSet "), fonts);
    // The name, such as ABCDEF+Name, stands in the Type0 font and again in its CIDFont, hence
    // twice a font.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression("/BaseFont/[A-Z]{6}\\+")), 2 * fonts)
        << "a font not named as a subset";
    EXPECT_LT(bytes.size(), row.mostBytes);

    // Without pdffonts the test ends on the checks above, and is not reported as skipped.
    if (QStandardPaths::findExecutable("pdffonts").isEmpty())
        return;
    QTemporaryDir dir;
    QFile file(dir.filePath("out.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes the buffered bytes before another process reads the file.
    file.close();
    const QStringList lines = toolOutput("pdffonts", {file.fileName()}).split(u'\n', Qt::SkipEmptyParts);
    // pdffonts prints two heading lines, then one line a font.
    ASSERT_EQ(lines.size(), 2 + fonts) << lines.join(u'\n').toStdString();
    // The three yes are the columns for embedded, subset and Unicode map.
    for (const QString& line : lines.mid(2))
        EXPECT_TRUE(line.contains(QRegularExpression("CID Type 0C\\s+Identity-H\\s+yes\\s+yes\\s+yes")))
            << line.toStdString();
}

// A form's glyphs and pages: its two faces' subsets weigh about 60 KB.
INSTANTIATE_TEST_SUITE_P(Forms, CffFonts,
                         ::testing::Values(FormsRow{"OneForm", 1, 150 * 1024},
                                           FormsRow{"TwentyForms", 20, 20 * 40 * 1024}),
                         [](const ::testing::TestParamInfo<FormsRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// The example form printed to PDF and read back with poppler's tools, as a
// reader of the file sees it.
#include "print/print_report.h"
#include "print/report_renderer.h"
#include "print/resume_lines.h"

#include "../base/gbk_literal.h"
#include "print_fixtures.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tool_output.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The box has the units and origin of an object's rect, so a word's centre can be tested against
// that rectangle without conversion.
struct PdfWord {
    int page;   // from 0
    QRectF box; // millimetres from the page's top-left corner
    QString text;
};

// Every word pdftotext finds, with its place; the page count beside it.
std::vector<PdfWord> pdfWords(const QString& pdf, int& pageCount)
{
    // With -bbox pdftotext writes HTML with one element per word instead of plain text; "-" sends
    // it to standard output.
    const QString html = toolOutput(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    // Matches either the start of a page element or a word with its four coordinates. Escaped
    // characters stay escaped in the captured text.
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // pdftotext measures in points, 72 to the inch: an A4 width of 595 points comes to about 210
    // mm.
    constexpr double mmPerPoint = 25.4 / 72;
    std::vector<PdfWord> words;
    pageCount = 0;
    for (const QRegularExpressionMatch& match : tag.globalMatch(html)) {
        // Matches come in document order, so a page element raises the count before its words are
        // read, and pageCount - 1 is their page.
        if (match.captured(0) == "<page ") {
            ++pageCount;
            continue;
        }
        const QRectF box(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()) * mmPerPoint,
                         QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()) * mmPerPoint);
        words.push_back({pageCount - 1, box, match.captured(5)});
    }
    return words;
}

// Compares addresses, so the object must belong to this very report, not to a copy. An object not
// found gives -1, which matches no word on a counted page.
int pageOf(const report::Report& report, const report::ReportObject* object)
{
    for (std::size_t page = 0; page < report.pages.size(); ++page) {
        for (const auto& candidate : report.pages[page].objects) {
            if (candidate.get() == object)
                return static_cast<int>(page);
        }
    }
    return -1;
}

class ExamplePdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running as well.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
            QStandardPaths::findExecutable("pdffonts").isEmpty())
            GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts) not installed";
        MemoryForm form = exampleForm();
        // Never printed, whatever they hold.
        form.setText("MemTianBiao", G("20241215"));
        // NeverShowsTheFieldsThatAreNotPrinted searches for these two values; change them in both
        // places.
        form.setText("MemTianBiaoRen", G("赵填表"));
        report_ = preparePrintReport(form, measureResumeLines(form.text("MemJianLi")), shippedTemplatePath());
        pdf_ = dir_.filePath("example.pdf");
        report::saveReportPdf(report_, pdf_);
        words_ = pdfWords(pdf_, pageCount_);
    }

    // Owns the folder that holds the PDF and deletes it with the fixture, so pdf_ is valid for one
    // test.
    QTemporaryDir dir_;
    report::Report report_;
    QString pdf_;
    std::vector<PdfWord> words_;
    int pageCount_ = 0;
};

TEST_F(ExamplePdf, ShowsTheFilledFieldsInTheirPlaces)
{
    EXPECT_EQ(pageCount_, 2);
    // One entry per word: a text printed on two lines, such as 中共 and 党员, needs two entries for
    // the same object.
    const std::pair<const char16_t*, QString> expected[] = {
        {u"memXingMing", "张明远"},
        {u"memShengYue", "1970.05"},
        {u"memShengYue", "（54岁）"},
        {u"memRuDang", "1992.06"},
        {u"memQuanRiJiaoYu", "工学学士"},
        {u"memXianRen", "东江市规划局副局长"},
        {u"memJianLi", "1988.09--1992.07"},
        {u"memJiangCheng", "2010年被评为东江市优秀共产党员。"},
        {u"memXingMing1", "李文静"},
        {u"memNianLing1", "52"},
        {u"memZhengZhi1", "中共"},
        {u"memZhengZhi1", "党员"},
        {u"memDanWei4", "东江市纺织厂退休职工"},
    };
    for (const auto& [object, text] : expected) {
        const report::ReportObject* place = report_.findObject(object);
        ASSERT_NE(place, nullptr);
        const int page = pageOf(report_, place);
        // The init capture renames a structured binding, which a C++17 lambda cannot capture
        // directly. Testing the centre lets a word's box overhang the object's edge slightly.
        const bool found = std::any_of(words_.begin(), words_.end(), [&, &text = text](const PdfWord& word) {
            return word.page == page && word.text == text && place->rect.contains(word.box.center());
        });
        EXPECT_TRUE(found) << QString::fromUtf16(object).toStdString() << " does not show "
                           << text.toStdString();
    }
}

TEST_F(ExamplePdf, NeverShowsTheFieldsThatAreNotPrinted)
{
    // Without words the loops below would pass without checking anything.
    ASSERT_FALSE(words_.empty());
    // The reporting unit, the date of filling in, the person who filled in
    // the form, the reference date and the members' birth dates.
    for (const char* hidden : {"中共东江市委组织部", "20241215", "赵填表", "202412", "2024.12", "197203",
                               "1972.03", "194710", "1947.10"}) {
        for (const PdfWord& word : words_)
            EXPECT_FALSE(word.text.contains(QString::fromUtf8(hidden)))
                << "printed: " << word.text.toStdString();
    }
}

TEST_F(ExamplePdf, EmbedsEveryFontWithUnicodeText)
{
    // pdffonts prints two heading lines, so more than two lines means at least one font.
    const QStringList lines = toolOutput("pdffonts", {pdf_}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2) << "no fonts listed";
    for (const QString& line : lines.mid(2)) {
        // name, type (may hold spaces), encoding, then emb sub uni object-id generation
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        // Columns are counted from the end because the type varies in length. With nine columns,
        // emb is at 9 - 5 = 4 and uni at 9 - 3 = 6.
        ASSERT_GE(columns.size(), 7) << line.toStdString();
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "not embedded: " << line.toStdString();
        EXPECT_EQ(columns[columns.size() - 3], "yes") << "no Unicode map: " << line.toStdString();
    }
}

} // namespace

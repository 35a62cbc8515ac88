/*
 * Checks how the fields of a form turn into the texts, résumé style and photo of a print template.
 * Most cases put a few fields into an empty form, fill a fresh copy of the shipped template with
 * fillPrintReport and read one object back by name and kind. Others go through preparePrintReport,
 * which takes either a loaded template or a path. The rest cover templates that lack objects or do
 * not exist: a missing text object stops the fill before anything is written, while a missing
 * picture object is accepted.
 */
#include "base/error.h"
#include "document/memory_form.h"
#include "picture/photo_image.h"
#include "print/print_report.h"
#include "print/report_file.h"
#include "print/report_template.h"

#include "../base/gbk_literal.h"
#include "print_fixtures.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <string>
#include <vector>

using namespace velmora;
using report::MemoObject;
using report::PictureObject;
using report::RichTextObject;

namespace {

// One conversion: the fields put into the form, the memo to read and the text expected there. An
// empty printed text means a memo without lines, which differs from one empty line, "\r\n".
struct FieldCase {
    std::vector<std::pair<std::string, std::string>> fields; // control, UTF-8 text
    std::string object;
    std::string printed; // UTF-8, as the memo reads back: every line + CR LF
};

// GoogleTest finds this overload by the argument's namespace and shows its output in place of raw
// bytes when a case fails.
void PrintTo(const FieldCase& c, std::ostream* out)
{
    *out << c.object << " <-";
    for (const auto& [control, text] : c.fields)
        *out << ' ' << control << "=\"" << text << '"';
}

// The object printed, numbered: several cases print into one object.
std::string fieldCaseName(const testing::TestParamInfo<FieldCase>& info)
{
    // GoogleTest requires unique names within a suite; the first case for memXingMing becomes
    // memXingMing_0.
    return info.param.object + "_" + std::to_string(info.index);
}

// Fills the shipped template from a form holding only the given fields.
class FilledTemplate : public ::testing::TestWithParam<FieldCase> {
protected:
    // Builds a form and a template for each call, so no case sees the fields of another. The
    // object must be a memo of the shipped template.
    static QString printedText(const std::vector<std::pair<std::string, std::string>>& fields,
                               const std::string& object)
    {
        MemoryForm form;
        for (const auto& [control, text] : fields)
            form.setText(control, G(text));
        report::Report report = shippedTemplate();
        // The last argument is the number of résumé lines; these cases set no résumé, so 0 will
        // do.
        fillPrintReport(report, form, 0);
        return report.find<MemoObject>(QString::fromStdString(object))->text();
    }
};

TEST_P(FilledTemplate, PrintsTheFieldConvertedForPrint)
{
    const FieldCase& c = GetParam();
    EXPECT_EQ(printedText(c.fields, c.object), QString::fromStdString(c.printed));
}

// A Chinese name of two characters is spread with two spaces, 张三 to 张  三. Three characters stay as
// they are, and so does the two-letter Latin name. The blanks around 男 show that this field is
// printed untrimmed.
INSTANTIATE_TEST_SUITE_P(
    Names, FilledTemplate,
    ::testing::Values(FieldCase{{{"MemXingMing", "张三"}}, "memXingMing", "张  三\r\n"},
                      FieldCase{{{"MemXingMing", "张明远"}}, "memXingMing", "张明远\r\n"},
                      FieldCase{{{"MemXingMing", "Li"}}, "memXingMing", "Li\r\n"},
                      FieldCase{{{"MemXingMing3", "李四"}}, "memXingMing3", "李  四\r\n"},
                      FieldCase{{{"MemXingBie", " 男 "}}, "memXingBie", " 男 \r\n"}),
    fieldCaseName);

// Ages are completed years: 1970.03 to 2015.06 is 45 years and 3 months, so 45. Without a
// reference date the birth month still prints, above empty brackets; without a birth date the
// brackets stand alone. A family member's age has no brackets, and without a birth date that memo
// gets no line at all.
INSTANTIATE_TEST_SUITE_P(
    BirthMonthAndAge, FilledTemplate,
    ::testing::Values(
        FieldCase{
            {{"MemShengYue", "197003"}, {"MemJiSuan", "201506"}}, "memShengYue", "1970.03\r\n（45岁）\r\n"},
        // Points in either date used to cost the age.
        FieldCase{
            {{"MemShengYue", "1970.03"}, {"MemJiSuan", "2015.06"}}, "memShengYue", "1970.03\r\n（45岁）\r\n"},
        // A year alone is January for the birth, December for the reference.
        FieldCase{{{"MemShengYue", "1970"}, {"MemJiSuan", "2015"}}, "memShengYue", "1970\r\n（45岁）\r\n"},
        FieldCase{{{"MemShengYue", ""}, {"MemJiSuan", "201506"}}, "memShengYue", "（岁）\r\n"},
        FieldCase{{{"MemShengYue", "197003"}, {"MemJiSuan", ""}}, "memShengYue", "1970.03\r\n（岁）\r\n"},
        FieldCase{{{"MemShengRi1", "197203"}, {"MemJiSuan", "202412"}}, "memNianLing1", "52\r\n"},
        FieldCase{{{"MemShengRi7", "1972.03"}, {"MemJiSuan", "2024.12"}}, "memNianLing7", "52\r\n"},
        FieldCase{{{"MemShengRi2", ""}, {"MemJiSuan", "202412"}}, "memNianLing2", ""}),
    fieldCaseName);

// A long status breaks after its second character, so four characters become 2 + 2 and six become
// 2 + 4, while two stay on one line. Trimming has to come first: in "  中共党员" the two leading
// blanks would otherwise be taken for the first line.
INSTANTIATE_TEST_SUITE_P(
    PoliticalStatus, FilledTemplate,
    ::testing::Values(FieldCase{{{"MemZhengZhi1", "中共党员"}}, "memZhengZhi1", "中共\r\n党员\r\n"},
                      FieldCase{{{"MemZhengZhi1", "群众"}}, "memZhengZhi1", "群众\r\n"},
                      FieldCase{{{"MemZhengZhi1", "中共预备党员"}}, "memZhengZhi1", "中共\r\n预备党员\r\n"},
                      // Each member's own length decides.
                      FieldCase{{{"MemZhengZhi1", "群众"}, {"MemZhengZhi7", "共青团员"}},
                                "memZhengZhi7",
                                "共青\r\n团员\r\n"},
                      // Trimmed before the break.
                      FieldCase{{{"MemZhengZhi2", "  中共党员"}}, "memZhengZhi2", "中共\r\n党员\r\n"},
                      FieldCase{{{"MemZhengZhi2", " 群众 "}}, "memZhengZhi2", "群众\r\n"}),
    fieldCaseName);

// Two fields share one memo, a line for each. Both are trimmed, and an empty one leaves no blank
// line, even when it is the first. Two schools that are equal after trimming print once; different
// ones print both.
INSTANTIATE_TEST_SUITE_P(
    EducationAndSchools, FilledTemplate,
    ::testing::Values(
        FieldCase{{{"MemQuanRiXueli", "大学"}}, "memQuanRiJiaoYu", "大学\r\n"},
        FieldCase{
            {{"MemQuanRiXueli", "大学"}, {"MemQuanRiXueWei", "学士"}}, "memQuanRiJiaoYu", "大学\r\n学士\r\n"},
        FieldCase{{{"MemQuanRiXueWei", " 学士 "}}, "memQuanRiJiaoYu", "学士\r\n"},
        FieldCase{{{"MemZaiZhiXueLi", "研究生 "}, {"MemZaiZhiXueWei", "硕士"}},
                  "memZaiZhiJiaoYu",
                  "研究生\r\n硕士\r\n"},
        FieldCase{{{"MemQuanRiBiYe1", "东江大学规划专业"}, {"MemQuanRiBiYe2", " 东江大学规划专业"}},
                  "memQuanRiBiYe",
                  "东江大学规划专业\r\n"},
        FieldCase{{{"MemQuanRiBiYe1", "东江大学规划专业"}, {"MemQuanRiBiYe2", "东江大学管理专业"}},
                  "memQuanRiBiYe",
                  "东江大学规划专业\r\n东江大学管理专业\r\n"},
        FieldCase{{{"MemZaiZhiBiYe2", "东江大学管理专业"}}, "memZaiZhiBiYe", "东江大学管理专业\r\n"}),
    fieldCaseName);

// Dates print as year and month, so 19920615 loses its day and 1992.07 passes unchanged. A text
// too short to hold a year and month, such as 92, prints as asterisks.
INSTANTIATE_TEST_SUITE_P(Dates, FilledTemplate,
                         ::testing::Values(FieldCase{{{"MemRuDang", "19920615"}}, "memRuDang", "1992.06\r\n"},
                                           FieldCase{
                                               {{"MemGongZuo", "1992.07"}}, "memGongZuo", "1992.07\r\n"},
                                           FieldCase{{{"MemGongZuo", "92"}}, "memGongZuo", "****\r\n"}),
                         fieldCaseName);

// The line count handed to the fill and the style expected from it. When fontSize is 0,
// hangingIndent is ignored and both values are taken from the template.
struct ResumeCase {
    int lines;
    double fontSize;
    double hangingIndent;
};

void PrintTo(const ResumeCase& c, std::ostream* out)
{
    *out << c.lines << " lines";
}

std::string linesName(const testing::TestParamInfo<ResumeCase>& info)
{
    // Gives names such as 20Lines, so a line count may appear in one case only.
    return std::to_string(info.param.lines) + "Lines";
}

class ResumeStyle : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(ResumeStyle, FollowsTheLinesTheResumeBoxShows)
{
    const ResumeCase& c = GetParam();
    MemoryForm form;
    // The closing line break must not produce a third, empty paragraph. The two lines here need
    // not agree with c.lines, which is passed separately.
    form.setText("MemJianLi", G("1990.09--1994.07  东江大学学生\r\n1994.07--          东江市干部\r\n"));
    report::Report report = shippedTemplate();
    // The pointer is read again after the fill, so the fill has to change this object in place and
    // not replace it.
    auto* resume = report.find<RichTextObject>(u"memJianLi");
    // The template's own values must be read before the fill, which may overwrite them.
    const double expectedSize = c.fontSize > 0 ? c.fontSize : resume->style.pointSize;
    const double expectedIndent = c.fontSize > 0 ? c.hangingIndent : resume->hangingIndent;
    fillPrintReport(report, form, c.lines);

    EXPECT_EQ(resume->style.pointSize, expectedSize);
    EXPECT_EQ(resume->hangingIndent, expectedIndent);
    EXPECT_EQ(resume->paragraphs(),
              QStringList({"1990.09--1994.07  东江大学学生", "1994.07--          东江市干部"}));
}

// A font size of 0 stands for "as the template has it".
INSTANTIATE_TEST_SUITE_P(Boundaries, ResumeStyle,
                         ::testing::Values(ResumeCase{0, 14, 128}, ResumeCase{19, 14, 128},
                                           ResumeCase{20, 13, 116}, ResumeCase{21, 13, 116},
                                           ResumeCase{22, 12, 108}, ResumeCase{25, 12, 108},
                                           ResumeCase{26, 11, 98}, ResumeCase{27, 11, 98},
                                           ResumeCase{28, 10, 90}, ResumeCase{31, 10, 90},
                                           ResumeCase{32, 9, 82}, ResumeCase{33, 9, 82}, ResumeCase{34, 0, 0},
                                           ResumeCase{80, 0, 0}),
                         linesName);

TEST(PrintReport, PhotoFillsThePictureObjectOrEmptiesIt)
{
    MemoryForm form;
    QImage image(30, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    form.setPhoto(photoFromImage(PhotoKind::Jpeg, image));
    report::Report report = shippedTemplate();
    fillPrintReport(report, form, 0);
    // JPEG loses detail, so the expected image is decoded from the stored photo and not taken from
    // the red original.
    EXPECT_EQ(report.find<PictureObject>(u"PicZhaoPian")->image(), photoImage(*form.photo()));

    // The same report is filled again, so a fill without a photo has to clear the picture the
    // first one left.
    form.setPhoto(std::nullopt);
    fillPrintReport(report, form, 0);
    EXPECT_TRUE(report.find<PictureObject>(u"PicZhaoPian")->image().isNull());
}

// A template loaded once is copied for every form of a batch: each copy
// fills to the report a template loaded afresh gives, and the template
// itself stays blank.
TEST(PrintReport, CopiedTemplateFillsAsOneLoadedAfresh)
{
    const report::Report blank = shippedTemplate();
    // The XML is taken before any fill, to be compared with the template's XML at the end.
    const QByteArray blankXml = report::preparedReportXml(blank);
    // Differs from the example in name, résumé and photo, so anything that leaked from one copy
    // into the next would show.
    MemoryForm other = exampleForm();
    other.setText("MemXingMing", G("李四"));
    other.setText("MemJianLi", G("2001.09--2005.07  东江大学学习"));
    other.setPhoto(std::nullopt);
    const MemoryForm example = exampleForm();
    ASSERT_TRUE(example.photo());

    // Filled before the second copy and kept alive beside it: objects shared between copies would
    // carry over 李四 or the missing photo.
    const report::Report first = preparePrintReport(other, 3, blank);
    const report::Report second = preparePrintReport(example, 12, blank);
    EXPECT_EQ(report::preparedReportXml(second),
              report::preparedReportXml(preparePrintReport(example, 12, shippedTemplatePath())));
    // Guards the comparison above: if the XML did not reflect the form's contents, two equal texts
    // would prove nothing.
    EXPECT_NE(report::preparedReportXml(first), report::preparedReportXml(second));
    EXPECT_EQ(report::preparedReportXml(blank), blankXml);
    EXPECT_EQ(second.find<PictureObject>(u"PicZhaoPian")->jpeg, example.photo()->bytes)
        << "the copy keeps the photo's bytes for a PDF";
}

// A photo that is not the box's shape prints fitted within it and centred,
// never squeezed.
TEST(PrintReport, PhotoKeepsItsAspectWithinItsBox)
{
    struct Case {
        const char* name;
        QSize picture;
        QPoint blank; // a point of the box the picture leaves white
    };
    // The box is 30 by 40 mm, drawn at 2 dots per mm. The wide picture fits as 30 by 10 mm and
    // covers rows 30 to 50 of 80, leaving (30, 10) white. The tall one fits as 5 by 40 mm and
    // covers columns 25 to 35 of 60, leaving (5, 40) white.
    const Case cases[] = {{"wide", {60, 20}, {30, 10}}, {"tall", {10, 80}, {5, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureObject object;
        object.rect = QRectF(0, 0, 30, 40);
        object.picture = QImage(c.picture, QImage::Format_RGB32);
        object.picture.fill(Qt::red);
        QImage page(60, 80, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        object.paint(painter, report::PaintScale{2, 1, {}});
        painter.end();
        EXPECT_EQ(page.pixelColor(30, 40), QColor(Qt::red));
        EXPECT_EQ(page.pixelColor(c.blank), QColor(Qt::white));
        // The point opposite c.blank, below the wide picture or to the right of the tall one. A
        // picture pushed to one side instead of centred could pass the check above but not both.
        EXPECT_EQ(page.pixelColor(c.blank.y() == 10 ? QPoint(30, 70) : QPoint(55, 40)), QColor(Qt::white));
    }
}

// Removes the objects of these names from the shipped template.
report::Report templateWithout(const QStringList& names)
{
    // Names that the template does not hold are ignored. The erased objects are destroyed, so
    // pointers to them must not be kept.
    report::Report report = shippedTemplate();
    for (report::ReportPage& page : report.pages)
        std::erase_if(page.objects, [&](const auto& object) { return names.contains(object->name); });
    return report;
}

// The photo object is optional: the fill neither throws nor stops, and the name still arrives.
TEST(PrintReport, TemplateWithoutPictureObjectPrintsWithoutPhoto)
{
    MemoryForm form;
    form.setPhoto(photoFromImage(PhotoKind::Bitmap, QImage(10, 10, QImage::Format_RGB32)));
    form.setText("MemXingMing", G("张三"));
    report::Report report = templateWithout({"PicZhaoPian"});
    fillPrintReport(report, form, 0);
    EXPECT_EQ(report.find<MemoObject>(u"memXingMing")->text(), "张  三\r\n");
}

// The check for missing objects has to come before the first write. memXingBie exists in this
// template and has a value in the form, yet it must stay empty and must not be listed as missing.
TEST(PrintReport, TemplateLackingObjectsNamesThemAndFillsNothing)
{
    MemoryForm form;
    form.setText("MemXingBie", G("男"));
    report::Report report = templateWithout({"memNianLing7", "memJianLi"});
    try {
        fillPrintReport(report, form, 0);
        // FAIL records the failure and returns; by default it throws nothing, so the handler below
        // does not see it.
        FAIL() << "a template without memNianLing7 and memJianLi was filled";
    } catch (const Error& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(shippedTemplatePath())) << error.what();
        EXPECT_TRUE(message.contains("memNianLing7")) << error.what();
        EXPECT_TRUE(message.contains("memJianLi")) << error.what();
        EXPECT_FALSE(message.contains("memXingBie")) << error.what();
    }
    EXPECT_EQ(report.find<MemoObject>(u"memXingBie")->text(), "");
}

TEST(PrintReport, MemoOfTheWrongKindCountsAsMissing)
{
    // The rich text object is removed first, so the plain memo is the one object left with that
    // name. Lookup goes by name and kind, so the memo does not stand in for it.
    report::Report report = templateWithout({"memJianLi"});
    auto memo = std::make_unique<MemoObject>();
    memo->name = "memJianLi";
    report.pages.front().objects.push_back(std::move(memo));
    EXPECT_THROW(fillPrintReport(report, MemoryForm(), 0), Error);
}

TEST(PrintReport, MissingTemplateFileIsNamed)
{
    const QString path = QStringLiteral(VELMORA_SOURCE_DIR "/no-such-folder/RMBPrint.rmf");
    try {
        preparePrintReport(MemoryForm(), 0, path);
        FAIL() << "a missing template was printed";
    } catch (const Error& error) {
        // Compared in full, so the path must appear exactly as it was passed in.
        EXPECT_EQ(QString::fromUtf8(error.what()), path + " 不存在，请检查！");
    }
}

} // namespace

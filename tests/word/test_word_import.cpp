// Import of documents made by another tool (python-docx) and of small
// documents of our own making.

#include "word_test_support.h"

#include "document/field_table.h"
#include "document/memory_form.h"
#include "picture/photo_image.h"
#include "word/legacy_conversion.h"
#include "word/word_exchange.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace velmora {
namespace {

const char* const kFailed = "导入Word失败";
const char* const kNoPhoto = "文档中没有照片";
const char* const kCheckAge = "年龄计算时间可能有错请检查！";
const char* const kTracked = "文档含有修订，已按接受全部修订后的内容导入";

class WordImportTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (test::GeneratedFixtures().isEmpty())
            GTEST_SKIP() << "python3 with python-docx is not installed";
    }

    WordExchangeResult import(const char* fixture)
    {
        return importWordFile(form_, QDir(test::GeneratedFixtures()).filePath(QString::fromLatin1(fixture)),
                              sink_);
    }

    // Every text field against what it should hold; fields not named are empty.
    void expectFields(const std::map<std::string, std::string>& expected) { expectFields(form_, expected); }

    static void expectFields(const Form& form, const std::map<std::string, std::string>& expected)
    {
        for (const FieldSpec& field : textFields()) {
            auto it = expected.find(std::string(field.control));
            EXPECT_EQ(gbk::toUtf8(form.text(field.control)), it == expected.end() ? "" : it->second)
                << field.control;
        }
    }

    MemoryForm form_;
    test::RecordingSink sink_;
};

const std::map<std::string, std::string> kFront{
    {"MemXingMing", "张明远"},
    {"MemXingBie", "男"},
    {"MemShengYue", "197005"},
    {"MemJiSuan", "2015"},
    {"MemMinZu", "汉族"},
    {"MemJiGuan", "浙江杭州"},
    {"MemChuSheng", "浙江杭州"},
    {"MemRuDang", "199206"},
    {"MemGongZuo", "199307"},
    {"MemJianKang", "健康"},
    {"MemJiShu", "高级工程师"},
    {"MemTeChang", "城市规划"},
    {"MemQuanRiXueli", "大学"},
    {"MemQuanRiXueWei", "工学学士"},
    {"MemQuanRiBiYe1", "浙江大学建筑系"},
    {"MemQuanRiBiYe2", "城市规划专业"},
    {"MemZaiZhiXueLi", "研究生"},
    {"MemZaiZhiBiYe1", "中央党校"},
    {"MemXianRen", "市规划局局长"},
    {"MemNiRen", "市建设委员会主任"},
    {"MemNiMian", "市规划局局长"},
    {"MemJianLi", "1988.09--1992.07  浙江大学建筑系学习\r\n1992.07--2000.03  市规划局科员"},
};

std::map<std::string, std::string> wholeForm()
{
    std::map<std::string, std::string> fields = kFront;
    fields.insert({
        {"MemJiangCheng", "2010年度被评为优秀公务员"},
        {"MemKaoHe", "2019年至2021年年度考核均为称职"},
        {"MemLiYou", "工作需要"},
        {"MemChengWei1", "妻子"},
        {"MemXingMing1", "李梅"},
        {"MemShengRi1", "1972"}, // aged 43 in 2015
        {"MemZhengZhi1", "中共党员"},
        {"MemDanWei1", "市第一医院医生"},
        {"MemChengWei2", "儿子"},
        {"MemXingMing2", "张远"},
        {"MemShengRi2", ""}, // "20岁" is no plain number
        {"MemZhengZhi2", "群众"},
        {"MemDanWei2", "浙江大学学生"},
    });
    return fields;
}

TEST_F(WordImportTest, ReadsTheWholeFormAndTheBackmostFloatingPicture)
{
    EXPECT_TRUE(import("full.docx").succeeded);
    EXPECT_TRUE(sink_.messages.empty());
    expectFields(wholeForm());
    ASSERT_TRUE(form_.photo());
    EXPECT_EQ(form_.photo()->kind, PhotoKind::Jpeg);
    EXPECT_EQ(form_.photo()->size, QSize(12, 16));
    EXPECT_EQ(form_.state.editMode, EditMode::Add);
    EXPECT_TRUE(form_.state.todayText.empty());
    EXPECT_EQ(form_.caption(), QStringLiteral("MDIChild"));
}

TEST_F(WordImportTest, TakesTheFirstInlinePictureWhenNoneFloats)
{
    EXPECT_TRUE(import("inline_only.docx").succeeded);
    ASSERT_TRUE(form_.photo());
    EXPECT_EQ(form_.photo()->kind, PhotoKind::Bitmap);
    EXPECT_EQ(form_.photo()->size, QSize(8, 6));
    const QColor corner = photoImage(*form_.photo()).pixelColor(0, 0); // through JPEG, as it is saved
    EXPECT_TRUE(corner.red() > 240 && corner.green() < 16 && corner.blue() < 16)
        << corner.name().toStdString();
}

TEST_F(WordImportTest, PassesOverTextBoxesAndLinkedPictures)
{
    EXPECT_TRUE(import("passed_over.docx").succeeded);
    ASSERT_TRUE(form_.photo());
    EXPECT_EQ(form_.photo()->size, QSize(6, 4));
}

TEST_F(WordImportTest, DocumentWithoutPictureSaysSoAndKeepsEveryField)
{
    EXPECT_TRUE(import("no_picture.docx").succeeded);
    EXPECT_EQ(sink_.messages, std::vector<std::string>{kNoPhoto});
    expectFields(wholeForm());
    EXPECT_FALSE(form_.photo());
}

TEST_F(WordImportTest, OneTableOnlyFailsAfterTheFrontPage)
{
    EXPECT_FALSE(import("one_table.docx").succeeded);
    EXPECT_EQ(sink_.messages, std::vector<std::string>{kFailed});
    expectFields(kFront);
    EXPECT_FALSE(form_.photo());
}

TEST_F(WordImportTest, BirthCellWithoutAgeFailsWithThreeFields)
{
    EXPECT_FALSE(import("no_age.docx").succeeded);
    EXPECT_EQ(sink_.messages, std::vector<std::string>{kFailed});
    expectFields({{"MemXingMing", "张明远"}, {"MemXingBie", "男"}, {"MemShengYue", "197005"}});
    EXPECT_EQ(form_.state.editMode, EditMode::Add);
}

TEST(WordImportBirthTest, BirthCellGivesMonthAndReferenceYear)
{
    struct Case {
        const char* cell;
        const char* birth;
        const char* reference;
        const char* familyBirth; // member 1, whose age cell "r5c4" gives 54
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"1970.05(45岁)", "197005", "2015", "1961", {}},
        {"1970.05（45岁）", "197005", "2015", "1961", {}},
        {"1970.05 ( 45 岁)", "197005", "2015", "1961", {}},
        {"1970.05|45岁）", "197005", "2015", "1961", {}},
        {"0070.05(5岁)", "007005", "75", "", {kCheckAge}},
        {"1970.05", "197005", "", "", {kFailed}},
        {"", "", "", "", {kFailed}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const QString path = test::WriteFile(dir, QStringLiteral("birth.docx"),
                                             test::DocxWithBody(test::PlainFormBody(c.cell)));
        MemoryForm form;
        test::RecordingSink sink;
        importWordFile(form, path, sink);
        EXPECT_EQ(gbk::toUtf8(form.text("MemShengYue")), c.birth);
        EXPECT_EQ(gbk::toUtf8(form.text("MemJiSuan")), c.reference);
        EXPECT_EQ(gbk::toUtf8(form.text("MemShengRi1")), c.familyBirth);
        std::vector<std::string> expected = c.messages;
        if (expected.empty() || expected.back() == kCheckAge)
            expected.push_back(kNoPhoto);
        EXPECT_EQ(sink.messages, expected);
    }
}

// The constructs that documents edited over the years hold, one fixture
// each, with the fields Word reads from it.
struct ConstructCase {
    const char* fixture;
    std::map<std::string, std::string> fields;
    std::vector<std::string> messages;
    std::optional<QSize> jpegPhoto; // the fixture's JPEG photo, 12 x 16
    bool throughLibreOffice = false;
    std::optional<QColor> photoTopLeft; // of a photo in stripes or quarters
};

std::map<std::string, std::string> wholeFormWith(const std::map<std::string, std::string>& changed)
{
    std::map<std::string, std::string> fields = wholeForm();
    for (const auto& [control, text] : changed)
        fields[control] = text;
    return fields;
}

// The form as web systems write it: plain grids holding a few fields.
const std::map<std::string, std::string> kWebForm{
    {"MemXingMing", "张明远"},
    {"MemXingBie", "男"},
    {"MemShengYue", "197005"},
    {"MemJiSuan", "2015"},
    {"MemMinZu", "汉族"},
    {"MemJianLi", "1988.09--1992.07 浙江大学建筑系学习\r\n1992.07--2000.03 市规划局科员"},
    {"MemChengWei1", "妻子"},
    {"MemXingMing1", "李梅"},
    {"MemShengRi1", "1972"},
};

void PrintTo(const ConstructCase& c, std::ostream* out)
{
    *out << c.fixture;
}

const QSize kJpeg(12, 16);

const ConstructCase kConstructs[] = {
    {"prefix_ns0.docx", wholeForm(), {}, kJpeg},
    {"default_namespace.docx", wholeForm(), {}, kJpeg},
    {"strict.docx", wholeForm(), {}, kJpeg},
    {"horizontal_merge.docx", wholeForm(), {kNoPhoto}, {}},
    {"tracked_changes.docx", wholeForm(), {kTracked, kNoPhoto}, {}},
    {"hidden_text.docx", wholeForm(), {kNoPhoto}, {}},
    {"hidden_style.docx", wholeForm(), {kNoPhoto}, {}},
    {"ruby.docx", wholeFormWith({{"MemXingMing", "张明䶮"}}), {kNoPhoto}, {}},
    {"symbols.docx", wholeFormWith({{"MemTeChang", "城市规划√×★"}}), {kNoPhoto}, {}},
    {"drawing_group.docx", wholeForm(), {}, kJpeg},
    {"shape_picture_fill.docx", wholeForm(), {}, kJpeg},
    {"vml_group.docx", wholeForm(), {}, kJpeg},
    {"alternate_content.docx", wholeForm(), {}, kJpeg},
    {"photo_cell_inline.docx", wholeForm(), {}, kJpeg},
    {"photo_cell_anchored.docx", wholeForm(), {}, kJpeg},
    {"web_page.doc", kWebForm, {kNoPhoto}, {}, true},
    {"web_page_gbk.doc", kWebForm, {kNoPhoto}, {}, true},
    {"web_archive.doc", kWebForm, {}, kJpeg, true},
    {"rich_text.docx", kWebForm, {kNoPhoto}, {}, true},
    {"alt_chunk.docx", kWebForm, {kNoPhoto}, {}, true},
    // Photos of four stripes, 600 x 400, red, green, blue and yellow, and
    // phones' photos in quarters, red at the top left.
    {"photo_cropped.docx", wholeForm(), {}, QSize(300, 400), false, Qt::green},
    {"photo_turned.docx", wholeForm(), {}, QSize(400, 600), false, Qt::red},
    {"photo_flipped_turned_back.docx", wholeForm(), {}, QSize(400, 600), false, Qt::red},
    {"photo_vml_cropped.docx", wholeForm(), {}, QSize(300, 400), false, Qt::green},
    {"photo_vml_turned.docx", wholeForm(), {}, QSize(400, 600), false, Qt::yellow},
    {"photo_exif_turned.docx", wholeForm(), {}, QSize(400, 600), false, Qt::red},
    {"phone_16mp.docx", wholeForm(), {}, QSize(3038, 4046), false, Qt::red},
    {"phone_50mp.docx", wholeForm(), {}, QSize(4080, 3060), false, Qt::red},
    {"form_fields.docx", wholeFormWith({{"MemTeChang", ""}}), {kNoPhoto}, {}},
    {"web_page_nbsp.doc", kWebForm, {kNoPhoto}, {}, true},
    {"word_xml.doc", wholeForm(), {}, kJpeg},
    {"two_forms.docx", wholeForm(), {"文档中有 2 份任免表，只导入了第一份", kNoPhoto}, {}},
    {"eight_members.docx", wholeForm(), {"家庭成员超过七人，第八人起没有导入", kNoPhoto}, {}},
    {"symbols_typed.docx", wholeFormWith({{"MemTeChang", "城市规划√×"}}), {kNoPhoto}, {}},
    {"web_page_utf16.doc", kWebForm, {kNoPhoto}, {}, true},
    {"web_page_utf16be.doc", kWebForm, {kNoPhoto}, {}, true},
    {"horizontal_merge_text.docx", wholeForm(), {kNoPhoto}, {}},
    {"photo_truncated.docx",
     wholeForm(),
     {"文档中的照片已损坏，未导入照片：JPEG图片无法读取：Premature end of JPEG file"},
     {}},
};

bool nearColour(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40 &&
           std::abs(actual.blue() - expected.blue()) < 40;
}

class WordConstructTest : public WordImportTest, public testing::WithParamInterface<ConstructCase> {};

TEST_P(WordConstructTest, ReadsWhatWordReadsAndKeepsItThroughARoundTrip)
{
    const ConstructCase& c = GetParam();
    if (c.throughLibreOffice && findLibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const WordExchangeResult result = import(c.fixture);
    EXPECT_TRUE(result.succeeded) << result.failure;
    EXPECT_EQ(sink_.messages, c.messages);
    expectFields(c.fields);
    if (c.jpegPhoto) {
        ASSERT_TRUE(form_.photo());
        EXPECT_EQ(form_.photo()->kind, PhotoKind::Jpeg);
        EXPECT_EQ(form_.photo()->size, *c.jpegPhoto);
        if (c.photoTopLeft) {
            EXPECT_TRUE(nearColour(photoImage(*form_.photo()).pixelColor(5, 5), *c.photoTopLeft))
                << photoImage(*form_.photo()).pixelColor(5, 5).name().toStdString();
        }
    } else {
        EXPECT_FALSE(form_.photo());
    }

    QTemporaryDir out;
    const QString exported = out.filePath(QStringLiteral("round_trip.docx"));
    ASSERT_TRUE(exportWordFile(form_, exported, sink_, {test::TemplatePath(), {}}).succeeded);
    MemoryForm back;
    ASSERT_TRUE(importWordFile(back, exported, sink_).succeeded);
    expectFields(back, c.fields);
    ASSERT_EQ(bool(back.photo()), bool(c.jpegPhoto));
    if (c.jpegPhoto) {
        EXPECT_EQ(back.photo()->size, *c.jpegPhoto);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WordConstructTest, testing::ValuesIn(kConstructs),
                         [](const testing::TestParamInfo<ConstructCase>& info) {
                             std::string name = info.param.fixture;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

} // namespace
} // namespace velmora

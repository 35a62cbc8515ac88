// Export into the template, read back by python-docx and by our own layer,
// and export followed by import.

#include "word_test_support.h"

#include "document/field_table.h"
#include "document/memory_form.h"
#include "picture/photo_image.h"
#include "word/word_document.h"
#include "word/word_exchange.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

namespace velmora {
namespace {

// These are the closing messages of an export. The tests compare the sink's whole list, so a
// notice too many, too few or out of order fails as well.
const char* const kWritten = "写入Word成功";
const char* const kNotWritten = "写入Word失败";

// The form holds GBK text while the literals here are UTF-8, so each value is converted on the way
// in. Control names are passed as they are.
void fill(Form& form, const std::map<std::string, std::string>& fields)
{
    for (const auto& [control, text] : fields)
        form.setText(control, gbk::fromUtf8(text));
}

// The values are picked for their edge cases: blanks around a text, dates with a dot, without one
// and with a day, one school entered twice with a trailing blank, a degree without an education,
// and a seventh relative with nothing but the relation. The import test starts from this same map
// and lists what changes, so a new entry here affects both tests.
const std::map<std::string, std::string> kForm{
    {"MemXingMing", "张明远"},
    {"MemXingBie", "男"},
    {"MemShengYue", "1970.05"},
    {"MemMinZu", " 汉族 "},
    {"MemJiGuan", "浙江杭州"},
    {"MemChuSheng", "浙江宁波"},
    {"MemRuDang", "199206"},
    {"MemGongZuo", "19930701"},
    {"MemJianKang", "健康"},
    {"MemJiShu", "高级工程师"},
    {"MemTeChang", "城市规划"},
    {"MemQuanRiXueli", " 大学 "},
    {"MemQuanRiXueWei", "工学学士"},
    {"MemQuanRiBiYe1", "浙江大学"},
    {"MemQuanRiBiYe2", "浙江大学 "},
    {"MemZaiZhiXueWei", "法学硕士"},
    {"MemZaiZhiBiYe1", "中央党校"},
    {"MemZaiZhiBiYe2", "浙江大学"},
    {"MemXianRen", "市规划局局长"},
    {"MemNiRen", "市建设委员会主任"},
    {"MemNiMian", "市规划局局长"},
    {"MemJianLi", "1988.09--1992.07  浙江大学学习\r\n1992.07--2000.03  市规划局科员"},
    {"MemJiangCheng", "优秀公务员"},
    {"MemKaoHe", "称职"},
    {"MemLiYou", "工作需要"},
    {"MemChengWei1", "妻子"},
    {"MemXingMing1", "李梅"},
    {"MemShengRi1", "1972"},
    {"MemZhengZhi1", "中共党员"},
    {"MemDanWei1", "市第一医院"},
    {"MemChengWei2", "儿子"},
    {"MemXingMing2", "张远"},
    {"MemShengRi2", "2005.03"},
    {"MemChengWei7", "表弟"},
    {"MemChengBao", "市委组织部"},
    {"MemTianBiaoRen", "王五"},
};

class WordExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        fill(form_, kForm);
        // Ages are counted to this date, which keeps the expected numbers the same on any day.
        form_.state.todayText = "20250615";
        // With 104 x 136 points to fill, the width allows a factor of 1.73 and the height 1.7. The
        // smaller one wins, so the picture is 102 x 136 points.
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(QColor(10, 200, 30));
        form_.setPhoto(photoFromImage(PhotoKind::Bitmap, photo));
    }

    // Sends the fixture's form through the shared template and sink. Messages pile up in sink_
    // over several calls, so a test that looks at one export must clear it first.
    WordExchangeResult exportTo(const QString& path)
    {
        WordExchangeOptions options;
        options.templatePath = test::TemplatePath();
        return exportWordFile(form_, path, sink_, options);
    }

    QTemporaryDir dir_;
    MemoryForm form_;
    test::RecordingSink sink_;
};

TEST_F(WordExportTest, EveryCellReadsBackWithAnotherReader)
{
    // The check comes before the export because the cells are read by an outside interpreter,
    // which may not be installed.
    if (test::PythonWithDocx().isEmpty())
        GTEST_SKIP() << "python3 with python-docx is not installed";
    const QString path = dir_.filePath(QStringLiteral("out.docx"));
    ASSERT_TRUE(exportTo(path).succeeded);
    // The notice about the field left out comes before the success message. The filling date is
    // empty in kForm, so only the person is named.
    EXPECT_EQ(sink_.messages,
              (std::vector<std::string>{"填表人不随任免表文件保存，也没有写入Word文档", kWritten}));

    const nlohmann::json cells = test::ReadCellsWithPythonDocx(path)["tables"];
    struct Cell {
        int table, row, column;
        const char* text;
    };
    // From May 1970 to June 2025 is 55 years, 1972 gives 53 and 2005.03 gives 20. The day of
    // 19930701 is dropped. The two full-time schools differ only by a trailing blank and are
    // written once, while two different schools take a line each. The blanks around the ethnic
    // group stay, those around the education go.
    const Cell expected[] = {
        {1, 1, 2, "张明远"},
        {1, 1, 4, "男"},
        {1, 1, 6, "1970.05\n(55岁)"},
        {1, 2, 2, " 汉族 "},
        {1, 2, 4, "浙江杭州"},
        {1, 2, 6, "浙江宁波"},
        {1, 3, 2, "1992.06"},
        {1, 3, 4, "1993.07"},
        {1, 3, 6, "健康"},
        {1, 4, 2, "高级工程师"},
        {1, 4, 4, "城市规划"},
        {1, 5, 3, "大学\n工学学士"},
        {1, 5, 5, "浙江大学"},
        {1, 6, 3, "法学硕士"},
        {1, 6, 5, "中央党校\n浙江大学"},
        {1, 7, 2, "市规划局局长"},
        {1, 8, 2, "市建设委员会主任"},
        {1, 9, 2, "市规划局局长"},
        {1, 10, 2, "1988.09--1992.07  浙江大学学习\n1992.07--2000.03  市规划局科员"},
        {1, 1, 7, ""},
        {2, 1, 2, "优秀公务员"},
        {2, 2, 2, "称职"},
        {2, 3, 2, "工作需要"},
        {2, 5, 2, "妻子"},
        {2, 5, 3, "李梅"},
        {2, 5, 4, "53"},
        {2, 5, 5, "中共党员"},
        {2, 5, 6, "市第一医院"},
        {2, 6, 2, "儿子"},
        {2, 6, 3, "张远"},
        {2, 6, 4, "20"},
        {2, 11, 2, "表弟"},
    };
    // Remembers which cells were checked by text, so that the loop below can demand that the
    // remaining family cells are empty.
    std::set<std::array<int, 3>> named;
    for (const Cell& cell : expected) {
        named.insert({cell.table, cell.row, cell.column});
        // The table above counts from 1 as Word does, the JSON arrays from 0, hence the three
        // subtractions.
        EXPECT_EQ(cells[cell.table - 1][cell.row - 1][cell.column - 1]["text"], cell.text)
            << cell.table << "," << cell.row << "," << cell.column;
    }
    // The other family cells were written empty.
    for (int row = 5; row <= 11; ++row) {
        // Of the 35 family cells 9 are named above, which leaves 26 to be empty. Among them is the
        // age of the seventh relative, who has no birth date.
        for (int column = 2; column <= 6; ++column) {
            if (!named.count({2, row, column})) {
                EXPECT_EQ(cells[1][row - 1][column - 1]["text"], "") << row << "," << column;
            }
        }
    }
    // Reporting unit and the person who filled in are never written.
    EXPECT_EQ(cells[1][11][1]["text"], "");
    // Counted as Word counts, this is table 2, row 14, cell 2; the check before it looks at row
    // 12.
    EXPECT_EQ(cells[1][13][1]["text"], "");
    // The 60 x 80 photo fitted within its 104 x 136 points, never squeezed.
    EXPECT_EQ(cells[0][0][6]["pictures"], nlohmann::json::parse("[[102.0, 136.0]]"));
}

TEST_F(WordExportTest, AgesUseTheReferenceDateWithTheMendedArgumentOrder)
{
    struct Case {
        const char* computed; // MemJiSuan
        const char* today;
        const char* birth;
        const char* member;
        const char* birthCell;
        const char* memberAge;
    };
    // MemJiSuan is the reference when it holds text, otherwise today's date is: in the third row
    // 202405 beats 2099. Months count when both dates have them, so in May 2024 a birth in 1970.05
    // gives 54 and one in 1970.06 gives 53. A bare year is simply subtracted, 2015 - 1943 = 72.
    // With no reference or no birth the brackets stay without a number, and a relative's age cell
    // stays empty.
    const Case cases[] = {
        {"2015", "", "197003", "1943", "1970.03\r(45岁)\r\a", "72\r\a"}, // as imported: 1970 + 45
        {"  ", "20240501", "1970.05", "1970.06", "1970.05\r(54岁)\r\a", "53\r\a"},
        {"202405", "20990101", "197005", "", "1970.05\r(54岁)\r\a", "\r\a"},
        {"", "", "197005", "1943", "1970.05\r(岁)\r\a", "\r\a"},
        {"", "20240501", "", "", "\r(岁)\r\a", "\r\a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.computed << "/" << c.today << "/" << c.birth);
        MemoryForm form;
        form.setText("MemJiSuan", c.computed);
        form.setText("MemShengYue", c.birth);
        form.setText("MemShengRi1", c.member);
        form.state.todayText = c.today;
        // Every case uses the same path, so an export must replace the file that is already there.
        const QString path = dir_.filePath(QStringLiteral("ages.docx"));
        // A sink of its own for each case keeps these messages out of the fixture's list.
        test::RecordingSink sink;
        ASSERT_TRUE(exportWordFile(form, path, sink, {test::TemplatePath(), {}}).succeeded);
        const WordDocument document = WordDocument::open(path);
        EXPECT_EQ(document.cell(1, 1, 6).text().toStdString(), c.birthCell);
        EXPECT_EQ(document.cell(2, 5, 4).text().toStdString(), c.memberAge);
        EXPECT_TRUE(document.inlineShapes().empty()); // no photo, nothing in its cell
    }
}

// Dates typed in another plain spelling go out as the form's own, the birth
// with its age, and the document imports again; the family column that
// holds ages is headed as the paper form heads it.
TEST_F(WordExportTest, PlainlySpeltDatesExportAsDatesAndImportAgain)
{
    MemoryForm form;
    // Three spellings are tried: year and month characters, a full-width dot, and a month of one
    // digit. All must come out as yyyy.mm with the month padded to two digits.
    form.setText("MemShengYue", gbk::fromUtf8("1979年03月"));
    form.setText("MemRuDang", gbk::fromUtf8("1998．6"));
    form.setText("MemGongZuo", "2000.7");
    form.state.todayText = "20250615";
    const QString path = dir_.filePath(QStringLiteral("dates.docx"));
    ASSERT_TRUE(exportWordFile(form, path, sink_, {test::TemplatePath(), {}}).succeeded);
    const WordDocument document = WordDocument::open(path);
    EXPECT_EQ(document.cell(1, 1, 6).text().toStdString(), "1979.03\r(46岁)\r\a");
    EXPECT_EQ(document.cell(1, 3, 2).text().toStdString(), "1998.06\r\a");
    EXPECT_EQ(document.cell(1, 3, 4).text().toStdString(), "2000.07\r\a");
    EXPECT_EQ(document.cell(2, 4, 4).text().toStdString(), "年 龄\r\a");

    MemoryForm back;
    ASSERT_TRUE(importWordFile(back, path, sink_).succeeded);
    // Back in the form a date is six digits without a dot, whichever way it was typed at first.
    EXPECT_EQ(back.text("MemShengYue"), "197903");
    EXPECT_EQ(back.text("MemRuDang"), "199806");
    EXPECT_EQ(back.text("MemGongZuo"), "200007");
    // This field was never set. The import works it out from the printed birth and age: 1979 + 46
    // = 2025.
    EXPECT_EQ(back.text("MemJiSuan"), "2025");
}

TEST_F(WordExportTest, ProposedFileNameIsTheDateFollowedByTheName)
{
    // The date is the form's own today text, so the proposal does not depend on the clock. No
    // extension is added, and an empty name leaves just the date.
    EXPECT_EQ(proposedWordFileName(form_), QStringLiteral("20250615张明远"));
    form_.setText("MemXingMing", "");
    EXPECT_EQ(proposedWordFileName(form_), QStringLiteral("20250615"));
}

TEST_F(WordExportTest, FailuresWriteNoFile)
{
    const QString target = dir_.filePath(QStringLiteral("never.docx"));
    WordExchangeOptions options;
    options.templatePath = dir_.filePath(QStringLiteral("missing.dotx"));
    // The template cannot be opened, so the export stops before it touches the target.
    EXPECT_FALSE(exportWordFile(form_, target, sink_, options).succeeded);

    // A template without the back page's table.
    options.templatePath =
        test::WriteFile(dir_, QStringLiteral("short.dotx"), test::DocxWithBody("<w:tbl/>"));
    // This template opens and parses, so the failure comes later, when a cell is addressed that it
    // does not have. The target must still not appear.
    EXPECT_FALSE(exportWordFile(form_, target, sink_, options).succeeded);
    EXPECT_FALSE(QFileInfo::exists(target));

    // Here the template is good but the target's folder does not exist; the export reports that
    // and does not create it.
    EXPECT_FALSE(exportTo(dir_.filePath(QStringLiteral("no/such/folder.docx"))).succeeded);
    // There is one message for each failure and nothing else. The form does hold the name of the
    // person who filled it in, so the notice about fields left out must not appear when nothing
    // was written.
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{kNotWritten, kNotWritten, kNotWritten}));
}

TEST_F(WordExportTest, ImportGivesBackWhatTheFormHeld)
{
    const QString path = dir_.filePath(QStringLiteral("round.docx"));
    ASSERT_TRUE(exportTo(path).succeeded);
    MemoryForm back;
    // A second sink, because sink_ already holds the messages of the export.
    test::RecordingSink sink;
    ASSERT_TRUE(importWordFile(back, path, sink).succeeded);
    EXPECT_TRUE(sink.messages.empty());

    // Dates come back as digits, the reference as the year of the printed
    // age, family births as years; trimmed education, one school written
    // once, and the fields never exported, are what changes.
    std::map<std::string, std::string> expected = kForm;
    expected.insert_or_assign("MemShengYue", "197005");
    // The year is the printed birth plus the printed age, 1970 + 55. The month of the reference
    // date is not on the page and cannot come back.
    expected.insert_or_assign("MemJiSuan", "2025");
    expected.insert_or_assign("MemMinZu", "汉族");
    expected.insert_or_assign("MemGongZuo", "199307");
    expected.insert_or_assign("MemQuanRiXueli", "大学");
    expected.insert_or_assign("MemQuanRiBiYe2", "");
    // The degree stood alone in its cell, and one line does not tell whether it is education or
    // degree. It is read as the education, so the text moves from one field to the other.
    expected.insert_or_assign("MemZaiZhiXueLi", "法学硕士");
    expected.insert_or_assign("MemZaiZhiXueWei", "");
    // Only the age 20 is printed, so the import can give 2025 - 20 = 2005 but not the month. The
    // wife's 1972 was a bare year and comes back unchanged.
    expected.insert_or_assign("MemShengRi2", "2005");
    expected.erase("MemChengBao");
    expected.erase("MemTianBiaoRen");
    // The loop runs over the form's field table and not over the map, so a field that is not in
    // the map must be empty. That catches text that strays into a neighbouring field.
    for (const FieldSpec& field : textFields()) {
        auto it = expected.find(std::string(field.control));
        EXPECT_EQ(gbk::toUtf8(back.text(field.control)), it == expected.end() ? "" : it->second)
            << field.control;
    }
    ASSERT_TRUE(back.photo());
    // The bitmap comes back as a JPEG, so its pixels may differ slightly and only the size is
    // compared. It is still the original 60 x 80, not the size at which the page shows it.
    EXPECT_EQ(back.photo()->kind, PhotoKind::Jpeg);
    EXPECT_EQ(back.photo()->size, QSize(60, 80));
}

// Characters a form may hold from an import come back from an export;
// other control characters are left out, and the message names the field.
// Documents are copies of one parsed template: one export never shows in
// the next, and a template changed on disk is read again.
TEST_F(WordExportTest, EveryDocumentStartsFromTheTemplateAsItIsOnDisk)
{
    const QString first = dir_.filePath(QStringLiteral("first.docx"));
    ASSERT_TRUE(exportTo(first).succeeded);
    // This form has another name and no photo. It is exported between two exports of the fixture's
    // form, so anything it left behind would show in the third document.
    MemoryForm other;
    other.setText("MemXingMing", gbk::fromUtf8("李四"));
    ASSERT_TRUE(exportWordFile(other, dir_.filePath(QStringLiteral("other.docx")), sink_,
                               {.templatePath = test::TemplatePath()})
                    .succeeded);
    const QString again = dir_.filePath(QStringLiteral("again.docx"));
    ASSERT_TRUE(exportTo(again).succeeded);
    // Comparing whole files also demands that nothing in a document depends on when it was made.
    EXPECT_EQ(readFileBytes(again, 1 << 24), readFileBytes(first, 1 << 24));

    std::vector<ZipEntry> parts = readZipArchive(test::TemplatePath());
    // Puts a paragraph straight after the opening body tag, whose length is the 8. A paragraph is
    // not a table, so the table numbers the export uses stay the same. If the tag were not found,
    // replace() would throw.
    for (ZipEntry& part : parts)
        if (part.name == "word/document.xml")
            part.data.replace(part.data.find("<w:body>"), 8,
                              "<w:body><w:p><w:r><w:t>新模板</w:t></w:r></w:p>");
    const QString changedTemplate = dir_.filePath(QStringLiteral("template.dotx"));
    writeFileBytes(changedTemplate, buildZipArchive(parts));
    // This export of the unchanged template is what the last comparison measures against.
    const QString fromOld = dir_.filePath(QStringLiteral("old.docx"));
    ASSERT_TRUE(exportWordFile(form_, fromOld, sink_, {.templatePath = test::TemplatePath()}).succeeded);
    const QString fromChanged = dir_.filePath(QStringLiteral("changed.docx"));
    ASSERT_TRUE(exportWordFile(form_, fromChanged, sink_, {.templatePath = changedTemplate}).succeeded);
    // Gives the main part of a saved document, or an empty string when there is none, in which
    // case the search below finds nothing and fails.
    const auto mainPart = [](const QString& path) {
        for (ZipEntry& part : readZipArchive(path))
            if (part.name == "word/document.xml")
                return part.data;
        return std::string();
    };
    EXPECT_NE(mainPart(fromChanged).find("新模板"), std::string::npos);
    // The path stays the same and only the content goes back to the shipped template. A template
    // remembered by its path alone would still give the added paragraph here.
    writeFileBytes(changedTemplate, readFileBytes(test::TemplatePath(), 1 << 24));
    ASSERT_TRUE(exportWordFile(form_, fromChanged, sink_, {.templatePath = changedTemplate}).succeeded);
    EXPECT_EQ(readFileBytes(fromChanged, 1 << 24), readFileBytes(fromOld, 1 << 24));
}

// The first document of a template is made from its file, the second from
// the prototype it parses then, later ones from copies of that prototype:
// all of them hold the same bytes.
TEST_F(WordExportTest, TheFirstDocumentOfATemplateIsLikeEveryLaterOne)
{
    // A copy under a new path has not been used by an earlier test in this process, so the first
    // export below really is the first for this template.
    const QString copied = dir_.filePath(QStringLiteral("fresh.dotx"));
    writeFileBytes(copied, readFileBytes(test::TemplatePath(), 1 << 24));
    std::vector<std::string> documents;
    // Three rounds are the fewest that take all three ways of making a document.
    for (int i = 0; i < 3; ++i) {
        const QString path = dir_.filePath(QStringLiteral("made%1.docx").arg(i));
        ASSERT_TRUE(exportWordFile(form_, path, sink_, {.templatePath = copied}).succeeded);
        documents.push_back(readFileBytes(path, 1 << 24));
    }
    // With another name the bytes must differ. Otherwise the equalities below would also hold for
    // an exporter that handed out the same finished document each time.
    form_.setText("MemXingMing", gbk::fromUtf8("李四"));
    const QString other = dir_.filePath(QStringLiteral("other.docx"));
    ASSERT_TRUE(exportWordFile(form_, other, sink_, {.templatePath = copied}).succeeded);
    EXPECT_EQ(documents[1], documents[0]);
    EXPECT_EQ(documents[2], documents[0]);
    EXPECT_NE(readFileBytes(other, 1 << 24), documents[0]);
}

// The parts an export leaves unchanged are copied as the template holds
// them: the shipped template is zipped as the package writer zips, so that
// its documents are the bytes a fresh deflate of every part gives.
TEST(WordTemplateTest, IsPackedAsTheDocumentWriterPacks)
{
    // Receives the packed form of the entries in the same order as the parts, which the index in
    // the loop relies on.
    std::vector<std::shared_ptr<const PackedEntry>> shipped;
    const std::vector<ZipEntry> parts =
        readZipArchive(readFileBytes(test::TemplatePath(), 1 << 24), {}, shipped, 1 << 20);
    ASSERT_EQ(parts.size(), shipped.size());
    // Keeps the loop from passing on an archive that is empty or has lost parts.
    ASSERT_GE(parts.size(), 9u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::vector<std::shared_ptr<const PackedEntry>> fresh;
        // Each part is packed in an archive of its own, so its place among the others plays no
        // role in the comparison.
        readZipArchive(buildZipArchive({parts[i]}), {}, fresh, 1 << 20);
        // An entry may come without its packed form, so both pointers are checked before they are
        // used.
        ASSERT_TRUE(shipped[i] && fresh.front()) << parts[i].name;
        // A template saved again by another program fails here even with the same content, because
        // its compressed bytes differ. It has to be packed with the project's own writer.
        EXPECT_EQ(shipped[i]->deflated, fresh.front()->deflated) << parts[i].name;
        EXPECT_EQ(shipped[i]->bytes, fresh.front()->bytes) << parts[i].name;
    }
}

TEST_F(WordExportTest, SaysThatTheFieldsTheFileDoesNotKeepAreNotExported)
{
    const QString path = dir_.filePath(QStringLiteral("unstored.docx"));
    form_.setText("MemTianBiao", "20250601");
    ASSERT_TRUE(exportTo(path).succeeded);
    // Both fields share one message, the date before the person, joined by the Chinese list comma.
    EXPECT_EQ(sink_.messages,
              (std::vector<std::string>{"填表时间、填表人不随任免表文件保存，也没有写入Word文档", kWritten}));

    sink_.messages.clear();
    form_.setText("MemTianBiao", "");
    // A blank and a tab count as empty, so there is nothing to report as left out and only the
    // success message remains.
    form_.setText("MemTianBiaoRen", " 	");
    ASSERT_TRUE(exportTo(path).succeeded);
    EXPECT_EQ(sink_.messages, std::vector<std::string>{kWritten});
}

TEST_F(WordExportTest, ControlCharactersSurviveAsWordsOwnElements)
{
    // In Word's text \x1E is the non-breaking hyphen and \x1F the optional one. The literals are
    // split where a digit or the letter B follows, since that would be read as part of the hex
    // escape.
    form_.setText("MemJianLi", "1988.09\x1E\x1E"
                               "1992.07\tA\x1F"
                               "B\vC\r\nD");
    form_.setText("MemXingMing", gbk::fromUtf8("张\x01明远"));
    // Nothing of this field remains once the control character is gone, yet the message must name
    // it.
    form_.setText("MemQuanRiXueWei", "\x02");
    form_.setText("MemTianBiaoRen", "\x03"); // never exported
    const QString path = dir_.filePath(QStringLiteral("controls.docx"));
    ASSERT_TRUE(exportTo(path).succeeded);
    // The fields are named by their labels on the form. The résumé is not among them, since each
    // of its special characters has an element in Word. The filler's \x03 brings no notice of
    // either kind.
    EXPECT_EQ(sink_.messages,
              (std::vector<std::string>{"以下项目含有不能写入Word的控制字符，已略去：姓名、全日制教育学位",
                                        kWritten}));

    const WordDocument written = WordDocument::open(path);
    const pugi::xml_node resume = written.cell(1, 10, 2).node();
    // The search goes through all levels below the cell, because these elements sit inside runs
    // inside paragraphs.
    for (const char* element : {"w:noBreakHyphen", "w:softHyphen", "w:tab", "w:br"})
        EXPECT_TRUE(resume.find_node([&](pugi::xml_node node) {
            // The view makes this a comparison of the text; two plain character pointers would be
            // compared by address.
            return std::string_view(node.name()) == element;
        })) << element;

    MemoryForm back;
    ASSERT_TRUE(importWordFile(back, path, sink_).succeeded);
    // The line break must also come back as \r\n, although in the document it is a new paragraph.
    EXPECT_EQ(back.text("MemJianLi"), form_.text("MemJianLi"));
    // The name returns without its \x01, which the export left out, and the characters on both
    // sides of it close up.
    EXPECT_EQ(gbk::toUtf8(back.text("MemXingMing")), "张明远");
}

} // namespace
} // namespace velmora

/*
 * Writes rosters as .xlsx and .csv and reads them back through a Python script that reports the
 * workbook as JSON, through LibreOffice Calc, or as raw bytes. Records come from .lrm forms made
 * for the test or are filled in directly. They pass through RosterWriter by create, addRow and
 * finish, in that order, and the file appears under its name only after finish. Tables of cases
 * drive the text, limit and CSV tests, and the row name of a case labels its failure. Tests that
 * need openpyxl or LibreOffice skip when it is absent.
 */
#include "batch/roster.h"

#include "base/error.h"
#include "batch_fixtures.h"
#include "word/legacy_conversion.h"
#include "word/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace velmora;

namespace {

// One entry for each of the 19 columns A to S. nullptr stands at indexes 10 and 13, where the head
// to the left is merged across two columns and the row below carries 学历 and 学位.
const char* const kHeads[] = {"序号",         "姓名",     "性别",
                              "民族",         "出生年月", "年龄",
                              "籍贯",         "入党时间", "参加工作时间",
                              "全日制教育",   nullptr,    "毕业院校系及专业",
                              "在职教育",     nullptr,    "毕业院校系及专业",
                              "专业技术职务", "现任职务", "拟任职务",
                              "拟免职务"};

// The first form keeps the fixture's values. The second changes name, birth month and post, and
// its post holds both a comma and double quotes, so that CSV quoting is exercised.
std::vector<FormRecord> twoForms(const QTemporaryDir& dir)
{
    writeForm(dir.filePath("a.lrm"));
    writeForm(dir.filePath("b.lrm"),
              {{"MemXingMing", "李四"}, {"MemShengYue", "1981.11"}, {"MemXianRen", "科长, 兼\"主任\""}});
    return {readFormRecord(dir.filePath("a.lrm"), false), readFormRecord(dir.filePath("b.lrm"), false)};
}

// Rows go in by the order of records and are numbered from 1 by the writer.
void writeRoster(const QString& path, const std::vector<FormRecord>& records)
{
    const auto writer = RosterWriter::create(path);
    for (const FormRecord& record : records)
        writer->addRow(record);
    writer->finish();
}

// A failing script is reported with its standard error, but parsing still goes on. With exceptions
// turned off, unusable output gives a discarded value, so callers check is_discarded before they
// index the result.
nlohmann::json readXlsx(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral(VELMORA_PYTHON_OPENPYXL), {QStringLiteral(VELMORA_READ_ROSTER), path});
    python.waitForFinished(60000);
    const QByteArray out = python.readAllStandardOutput();
    if (python.exitCode() != 0)
        ADD_FAILURE() << python.readAllStandardError().toStdString();
    return nlohmann::json::parse(out.toStdString(), nullptr, false);
}

// The interpreter path is fixed when the tests are built, so this asks about the build and does
// not start Python.
bool openpyxlAvailable()
{
    return !QStringLiteral(VELMORA_PYTHON_OPENPYXL).isEmpty();
}

} // namespace

TEST(Roster, XlsxHoldsEveryValueInItsCellAndIsSetUpForPrinting)
{
    if (!openpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    const QString path = dir.filePath("花名册.xlsx");
    writeRoster(path, twoForms(dir));
    const nlohmann::json book = readXlsx(path);
    ASSERT_FALSE(book.is_discarded());
    EXPECT_EQ(book["damaged"], nullptr);

    const auto& rows = book["rows"];
    // A title, two head rows and two forms. The ASSERT ends the test here if rows are missing,
    // before rows[4] is indexed.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0], "干部花名册");
    for (std::size_t c = 0; c < std::size(kHeads); ++c) {
        if (kHeads[c]) {
            EXPECT_EQ(rows[1][c], kHeads[c]) << "column " << c;
        }
    }
    EXPECT_EQ(rows[2][9], "学历");
    EXPECT_EQ(rows[2][10], "学位");
    EXPECT_EQ(rows[2][12], "学历");
    EXPECT_EQ(rows[2][13], "学位");
    // The comparison is between JSON values, so types count as well: 1 and 54 must be numbers,
    // while 1970.05 must be a string.
    const nlohmann::json expectedA = {1,
                                      "张明远",
                                      "男",
                                      "汉族",
                                      "1970.05",
                                      54,
                                      "江苏东江",
                                      "1992.06",
                                      "1992.07",
                                      "大学",
                                      "工学学士",
                                      "东江大学城市规划专业",
                                      "研究生",
                                      "管理学硕士",
                                      "东江大学公共管理专业",
                                      "高级工程师",
                                      "东江市规划局副局长",
                                      "东江市规划局局长",
                                      "东江市规划局副局长"};
    EXPECT_EQ(rows[3], expectedA);
    EXPECT_EQ(rows[4][0], 2);
    EXPECT_EQ(rows[4][1], "李四");
    EXPECT_EQ(rows[4][4], "1981.11");
    // Only the birth month was overridden, so the age follows it. 1981.11 gives 43 and 1970.05
    // gives 54, which agree for completed years counted at a month from 2024.11 to 2025.04.
    EXPECT_EQ(rows[4][5], 43);
    EXPECT_EQ(rows[4][16], "科长, 兼\"主任\"");

    const auto& merged = book["merged"];
    // A1:S1 spreads the title over the 19 columns, J2:K2 and M2:N2 join a head above its two
    // subheads, and ranges such as A2:A3 join a head over both head rows.
    for (const char* range : {"A1:S1", "J2:K2", "M2:N2", "A2:A3", "L2:L3", "S2:S3"})
        EXPECT_NE(std::find(merged.begin(), merged.end(), range), merged.end()) << range;
    // Freezing at A4 keeps rows 1 to 3, the title and the heads, in view while the forms scroll.
    EXPECT_EQ(book["freeze"], "A4");
    EXPECT_EQ(book["orientation"], "landscape");
    EXPECT_EQ(book["paper"], 9);
    // One page wide, with the height left open by 0, so a long roster runs on to more pages
    // instead of being shrunk onto one.
    EXPECT_EQ(book["fit_width"], 1);
    EXPECT_EQ(book["fit_height"], 0);
    EXPECT_EQ(book["fit_to_page"], true);
    const auto& formats = book["formats"];
    EXPECT_EQ(formats[0][0], "宋体|18.0|bold|||wrap|center|center");
    for (const auto& head : {formats[1][0], formats[1][9], formats[2][9]})
        EXPECT_EQ(head, "宋体|10.5|bold|thin|thin|wrap|center|center");
    // Body cells share the font, size, borders and wrapping of the heads but are not bold, and one
    // of their two alignments is left unset.
    for (const auto& body : formats[4])
        EXPECT_EQ(body, "宋体|10.5||thin|thin|wrap||center");
    // Widths follow the texts: the posts are wider than 性别.
    EXPECT_GT(book["widths"][16].get<double>(), book["widths"][2].get<double>() * 2);
}

// Texts of every kind, each in the 姓名 and 现任职务 cells of a row of its
// own, as openpyxl reads them back; `shown` is what it reads where that is
// not the text itself: the escapes of what XML cannot hold, which
// spreadsheet programs turn back into the text.
struct XlsxText {
    const char* row;
    QString text;
    std::optional<std::string> shown = std::nullopt;
};

// Tab and line feed pass unescaped, but a carriage return is escaped because an XML parser would
// turn it into a line feed. In _x0041_ the first underscore becomes _x005F_, since four hex digits
// make it look like an escape; _x12_ has two digits and stays as it is. The control characters sit
// in split literals because a hex escape takes in every hex digit after it: \x01 followed directly
// by b would be read as \x01b.
const XlsxText kXlsxTexts[] = {
    {"Markup", QStringLiteral("A&B<C>\"D'E]]>"), std::nullopt},
    {"LineBreaks", QStringLiteral("第一行\n第二行\n"), std::nullopt},
    {"Tab", QStringLiteral("甲\t乙"), std::nullopt},
    {"CarriageReturn", QStringLiteral("甲\r乙"), "甲_x000D_乙"},
    {"ControlCharacters",
     QStringLiteral("a\x01"
                    "b\x1f"
                    "\x08"
                    "c"),
     "a_x0001_b_x001F__x0008_c"},
    {"Noncharacters", QStringLiteral("甲\uFFFE乙\uFFFF"), "甲_xFFFE_乙_xFFFF_"},
    {"SpacesAround", QStringLiteral("  张 三  "), std::nullopt},
    {"EscapeLike", QStringLiteral("_x0041_ _x12_"), "_x005F_x0041_ _x12_"},
    {"OutsideTheBasicPlane", QStringLiteral("𠀀𪚥"), std::nullopt},
    {"Long", QString(5000, QChar(u'字')), std::nullopt},
    {"DigitsInATextColumn", QStringLiteral("0123"), std::nullopt},
};

TEST(Roster, XlsxCellsHoldEveryKindOfText)
{
    if (!openpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps.sh installs it)";
    std::vector<FormRecord> records;
    for (const XlsxText& text : kXlsxTexts) {
        FormRecord record;
        record.name = text.text;
        record.currentPost = text.text;
        // An age this short is written as a number, so the check below compares with 54 and not
        // with a string.
        record.age = QStringLiteral("54");
        records.push_back(record);
    }
    records.emplace_back();                            // every cell empty
    records.back().age = QStringLiteral("1234567890"); // too long to be a number
    QTemporaryDir dir;
    const QString path = dir.filePath("r.xlsx");
    writeRoster(path, records);
    const nlohmann::json book = readXlsx(path);
    ASSERT_FALSE(book.is_discarded());
    EXPECT_EQ(book["damaged"], nullptr);
    const auto& rows = book["rows"];
    // Text i sits at rows[3 + i] with number i + 1, after the title and two head rows. Eleven
    // texts and the empty record make 15 rows.
    ASSERT_EQ(rows.size(), 3 + records.size());
    for (std::size_t i = 0; i < std::size(kXlsxTexts); ++i) {
        const XlsxText& text = kXlsxTexts[i];
        const auto& row = rows[3 + i];
        const std::string expected = text.shown ? *text.shown : text.text.toStdString();
        EXPECT_EQ(row[0], i + 1) << text.row;
        EXPECT_EQ(row[1], expected) << text.row;
        EXPECT_EQ(row[16], expected) << text.row;
        EXPECT_EQ(row[5], 54) << text.row;
        // A field left unset in the record reads back as null, not as an empty string.
        EXPECT_EQ(row[2], nullptr) << text.row;
    }
    const auto& empty = rows.back();
    EXPECT_EQ(empty[0], records.size());
    EXPECT_EQ(empty[5], "1234567890");
    // Column 0 holds the row number and column 5 the long age; the other 17 cells must be empty.
    for (std::size_t c = 1; c < empty.size(); ++c) {
        if (c != 5) {
            EXPECT_EQ(empty[c], nullptr) << "column " << c;
        }
    }
    // Empty cells keep the body's format: their borders are drawn.
    const auto& formats = book["formats"];
    for (const auto& cell : formats.back())
        EXPECT_EQ(cell, "宋体|10.5||thin|thin|wrap||center");
}

// Rows the file cannot hold fail with the reason, never dropped or cut.
struct RowLimit {
    const char* row;
    int number;       ///< the row's 序号
    qsizetype length; ///< of its 姓名
    bool fails;
};

// A sheet has 1,048,576 rows and three are taken by title and heads, so number 1,048,573 lands on
// the last row and 1,048,574 falls off the end. A cell holds at most 32,767 characters. Each limit
// is tried at its last good value and one past it.
const RowLimit kRowLimits[] = {
    {"LastRowOfTheSheet", 1'048'573, 1, false},
    {"PastTheLastRow", 1'048'574, 1, true},
    {"LongestText", 1, 32'767, false},
    {"TextLongerThanACell", 1, 32'768, true},
};

TEST(Roster, XlsxRowsPastWhatTheSheetHoldsFail)
{
    QTemporaryDir dir;
    // One writer serves the four cases, so a refused row must leave it able to make the next one:
    // the third case succeeds after the second has thrown. The rows are made but not added, and
    // finish is not called.
    const auto writer = RosterWriter::create(dir.filePath("r.xlsx"));
    for (const RowLimit& limit : kRowLimits) {
        FormRecord record;
        record.name = QString(limit.length, QChar(u'字'));
        if (limit.fails)
            EXPECT_THROW(writer->makeRows({&record, 1}, limit.number), Error) << limit.row;
        else
            EXPECT_EQ(writer->makeRows({&record, 1}, limit.number).count, 1) << limit.row;
    }
}

// Gives the XML of the first sheet, so that two workbooks can be compared by their rows without
// regard to the rest of the archive.
std::string sheetOf(const QString& path)
{
    for (const ZipEntry& entry : readZipArchive(path))
        if (entry.name == "xl/worksheets/sheet1.xml")
            return entry.data;
    return {};
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows made on worker threads, numbered there before the forms ahead are
// known to be readable, give the file that rows added one by one give.
TEST(Roster, RowsMadeOnWorkersAreTheRowsAddedInOrder)
{
    // The records vary so that a misplaced row shows: names are distinct, ages run from 0 to 89,
    // and posts from 0 to 39 characters, so some cells are empty.
    std::vector<FormRecord> records(200);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].name = QStringLiteral("第%1").arg(i);
        records[i].age = QString::number(i % 90);
        records[i].currentPost = QString(int(i % 40), QChar(u'长'));
        // An unreadable record near the start, two in a row and the very last one. Numbers close
        // up behind them: record 4 gets number 4, record 72 gets 70 and record 198 gets 196.
        if (i == 3 || i == 70 || i == 71 || i == 199)
            records[i].error = QStringLiteral("无法读取");
    }
    QTemporaryDir dir;
    for (const char* kind : {"xlsx", "csv"}) {
        const QString inOrder = dir.filePath(QStringLiteral("one.") + kind);
        const QString onWorkers = dir.filePath(QStringLiteral("many.") + kind);
        const auto one = RosterWriter::create(inOrder);
        for (const FormRecord& record : records)
            if (!record.error)
                one->addRow(record);
        one->finish();
        const auto many = RosterWriter::create(onWorkers);
        // The last callback sees the unreadable records as well, in their original order, so
        // handed ends at 200 while rowCount is 196.
        std::size_t handed = 0;
        addRosterRows(
            *many, records.size(), [&](std::size_t i) { return records[i]; },
            [&](const FormRecord& record) { EXPECT_EQ(record.name, records[handed++].name); }, 4);
        many->finish();
        EXPECT_EQ(handed, records.size());
        EXPECT_EQ(many->rowCount(), 196) << kind;
        // For .xlsx the sheet alone is compared; a .csv is compared byte for byte.
        if (QByteArray(kind) == "xlsx")
            EXPECT_EQ(sheetOf(onWorkers), sheetOf(inOrder));
        else
            EXPECT_EQ(fileBytes(onWorkers), fileBytes(inOrder));
    }
}

// What a user's spreadsheet program reads from the file: LibreOffice Calc
// turns it back into CSV, every value in its cell.
TEST(Roster, XlsxOpensInLibreOfficeCalc)
{
    if (findLibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("roster.xlsx");
    writeRoster(path, twoForms(dir));
    std::string csv;
    try {
        csv = convertWithLibreOffice(path, "csv:Text - txt - csv (StarCalc):44,34,76,1", "csv");
    } catch (const Error& error) {
        FAIL() << "LibreOffice Calc (libreoffice-calc-nogui) could not open the roster: " << error.what();
    }
    // Quotes in this export tell texts from numbers: 1 and 54 come back bare, while 1970.05 comes
    // back quoted and so was stored as text. The title fills the first cell and leaves the 18
    // others empty.
    EXPECT_TRUE(csv.starts_with("\"干部花名册\",,,,,,,,,,,,,,,,,,\n")) << csv;
    EXPECT_NE(csv.find("\n,,,,,,,,,\"学历\",\"学位\",,\"学历\",\"学位\",,,,,\n"), std::string::npos) << csv;
    EXPECT_NE(
        csv.find(
            "\n1,\"张明远\",\"男\",\"汉族\",\"1970.05\",54,\"江苏东江\",\"1992.06\",\"1992.07\",\"大学\","
            "\"工学学士\",\"东江大学城市规划专业\",\"研究生\",\"管理学硕士\",\"东江大学公共管理专业\","
            "\"高级工程师\",\"东江市规划局副局长\",\"东江市规划局局长\",\"东江市规划局副局长\"\n"),
        std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\n2,\"李四\","), std::string::npos) << csv;
}

// Calc turns the escapes of what XML cannot hold back into the text, and
// reads a text that looks like an escape as it was written.
TEST(Roster, XlsxTextsComeBackInLibreOfficeCalcAsWritten)
{
    if (findLibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // The literals are split here for the same reason as in kXlsxTexts: b and c are hex digits and
    // would be taken into the escape before them.
    const QString texts[] = {QStringLiteral("_x0041_"),
                             QStringLiteral("a\x01"
                                            "b\x1f"
                                            "c"),
                             QStringLiteral("甲\uFFFE乙"), QStringLiteral("𠀀 & <b>")};
    std::vector<FormRecord> records;
    for (const QString& text : texts) {
        records.emplace_back();
        records.back().name = text;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("roster.xlsx");
    writeRoster(path, records);
    std::string csv;
    try {
        csv = convertWithLibreOffice(path, "csv:Text - txt - csv (StarCalc):44,34,76,1", "csv");
    } catch (const Error& error) {
        FAIL() << "LibreOffice Calc (libreoffice-calc-nogui) could not open the roster: " << error.what();
    }
    int number = 0;
    // The line break and row number in front tie the match to that text's own row, so a value that
    // slipped into another row is not accepted.
    for (const QString& text : texts)
        EXPECT_NE(csv.find("\n" + std::to_string(++number) + ",\"" + text.toStdString() + "\","),
                  std::string::npos)
            << text.toStdString() << "\n"
            << csv;
}

TEST(Roster, CsvIsUtf8WithBomAndQuotesWhatNeedsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("花名册.csv");
    writeRoster(path, twoForms(dir));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines end in \r\n, so splitting at \n leaves \r at the end of each line and an empty piece
    // after the last one.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6); // title, two head rows, two forms, and the end
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBF干部花名册,,"));
    EXPECT_TRUE(lines[1].startsWith("序号,姓名,性别,民族,出生年月,年龄,籍贯,入党时间,参加工作时间,全日制教育,"
                                    ",毕业院校系及专业,在职教育,,"));
    EXPECT_EQ(lines[2], ",,,,,,,,,学历,学位,,学历,学位,,,,,\r");
    // Months are written as a formula that yields a text, which keeps a spreadsheet from reading
    // them as numbers. The cell content is ="1970.05"; CSV then doubles its quotes and puts the
    // whole field in quotes, giving "=""1970.05""".
    EXPECT_EQ(
        lines[3],
        "1,张明远,男,汉族,\"=\"\"1970.05\"\"\",54,江苏东江,\"=\"\"1992.06\"\"\",\"=\"\"1992.07\"\"\",大学,"
        "工学学士,东江大学城市规划专业,研究生,"
        "管理学硕士,东江大学公共管理专业,高级工程师,东江市规划局副局长,东江市规划局局长,"
        "东江市规划局副局长\r");
    // The comma and the quotes both force quoting, and the inner quotes are doubled. This field
    // begins with a character, not a digit, so it gets no ="..." form.
    EXPECT_TRUE(lines[4].contains(",\"科长, 兼\"\"主任\"\"\",")) << lines[4].toStdString();
}

TEST(Roster, IncludesTheReviewWhenAsked)
{
    QTemporaryDir dir;
    writeForm(dir.filePath("a.lrm"));
    // These two changes are what the second form's review reports as one error and one reminder.
    // The first form keeps the fixture's values and passes.
    writeForm(dir.filePath("b.lrm"), {{"MemXingBie", "男性"}, {"MemJianKang", ""}});
    const QString path = dir.filePath("花名册.csv");
    const RosterOptions options{.withReview = true};
    const auto writer = RosterWriter::create(path, options);
    // The second argument is left at its default here, where the other tests pass false, because
    // the review is needed for the extra column.
    writer->addRow(readFormRecord(dir.filePath("a.lrm")));
    writer->addRow(readFormRecord(dir.filePath("b.lrm")));
    writer->finish();
    EXPECT_EQ(rosterColumnCount(options), rosterColumnCount() + 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[1].endsWith(",拟免职务,审核\r")) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].endsWith(",东江市规划局副局长,通过\r")) << lines[3].toStdString();
    // The review text begins with a digit, so it is written in the same ="..." form as a month.
    EXPECT_TRUE(lines[4].endsWith(",\"=\"\"1 处错误，1 处提醒\"\"\"\r")) << lines[4].toStdString();
}

// What Calc and Excel would take as a formula or a number stays text.
struct CsvCell {
    const char* row;
    const char* name;    ///< the form's name (姓名)
    const char* written; ///< its field in the .csv
    const char* shownAs; ///< the cell as LibreOffice Calc reads it back, written out as CSV
};

// A leading =, +, -, @ or tab gets an apostrophe in front, which stays visible when Calc reads the
// cell back. Texts that could pass for numbers take the ="..." form, and Calc shows them without
// it. For 1"2 the quote is doubled twice: the formula is ="1""2", and CSV doubles its four quotes
// again and adds the outer pair, giving "=""1""""2""".
const CsvCell kCsvCells[] = {
    {"Sum", "=1+1", "'=1+1", "\"'=1+1\""},
    {"Hyperlink", "=HYPERLINK(\"http://127.0.0.1:9/\",\"click\")",
     "\"'=HYPERLINK(\"\"http://127.0.0.1:9/\"\",\"\"click\"\")\"",
     "\"'=HYPERLINK(\"\"http://127.0.0.1:9/\"\",\"\"click\"\")\""},
    {"Plus", "+1", "'+1", "\"'+1\""},
    {"Minus", "-1+2", "'-1+2", "\"'-1+2\""},
    {"At", "@SUM(1)", "'@SUM(1)", "\"'@SUM(1)\""},
    {"Tab", "\t=1", "'\t=1", "\"'\t=1\""},
    {"Number", "1970.10", "\"=\"\"1970.10\"\"\"", "\"1970.10\""},
    {"Bracketed", "(12)", "\"=\"\"(12)\"\"\"", "\"(12)\""},
    {"Quote", "1\"2", "\"=\"\"1\"\"\"\"2\"\"\"", "\"1\"\"2\""},
    {"Plain", "张三", "张三", "\"张三\""},
};

// Writes one form per case, named after its row, and keeps the order of kCsvCells, so case i
// becomes roster number i + 1.
std::vector<FormRecord> formsNamed(const QTemporaryDir& dir)
{
    std::vector<FormRecord> records;
    for (const CsvCell& cell : kCsvCells) {
        const QString path = dir.filePath(QString::fromLatin1(cell.row) + ".lrm");
        // Every date of the form is an October one, which Calc would read as 1970.1.
        writeForm(path, {{"MemXingMing", cell.name}, {"MemShengYue", "1970.10"}, {"MemRuDang", "1985.10"}});
        records.push_back(readFormRecord(path, false));
    }
    return records;
}

TEST(Roster, CsvCellsAreNeitherFormulasNorNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.csv");
    writeRoster(path, formsNamed(dir));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    // The commas on both sides make this a match of the whole field; without them 1+1 inside a
    // longer field would pass.
    for (const CsvCell& cell : kCsvCells)
        EXPECT_TRUE(csv.contains(QByteArray(",") + cell.written + ",")) << cell.row << "\n"
                                                                        << csv.toStdString();
    EXPECT_TRUE(csv.contains(R"(,"=""1970.10""",)"));
}

// Calc opens the .csv (its CSV import, UTF-8) and writes it out again: a
// formula would show its result (2, "click"), a number its value (1970.1).
TEST(Roster, CsvOpensInLibreOfficeCalcWithEveryCellAsWritten)
{
    if (findLibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("r.csv");
    writeRoster(path, formsNamed(dir));
    // The converted file is called r.csv too, so it goes to a folder of its own and does not land
    // on the input.
    QDir(dir.path()).mkpath("out");
    QProcess calc;
    // A profile inside the temporary folder keeps this run apart from a LibreOffice already open
    // under the user's profile.
    calc.start(findLibreOffice(),
               {"--headless",
                "-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                "--infilter=CSV:44,34,76,1", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                "--outdir", dir.filePath("out"), path});
    ASSERT_TRUE(calc.waitForFinished(120000));
    QFile shown(dir.filePath("out/r.csv"));
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly))
        << "LibreOffice Calc (libreoffice-calc-nogui) could not open the roster";
    const QByteArray cells = shown.readAll();
    int row = 0;
    for (const CsvCell& cell : kCsvCells) {
        ++row;
        // The number before the name ties each expected cell to its own row.
        EXPECT_TRUE(cells.contains(QByteArray::number(row) + "," + cell.shownAs + ","))
            << cell.row << "\n"
            << cells.toStdString();
    }
    // An October month read as a number would lose its last zero and appear as 1970.1 before a
    // comma; kept as text it ends in 0 and a quote.
    EXPECT_FALSE(cells.contains("1970.1,")) << cells.toStdString();
    EXPECT_TRUE(cells.contains(R"(,"1970.10",)")) << cells.toStdString();
    EXPECT_TRUE(cells.contains(R"(,"1985.10",)")) << cells.toStdString();
}

TEST(Roster, NothingIsLeftBehindWithoutFinishAndOtherKindsAreRefused)
{
    QTemporaryDir dir;
    for (const char* name : {"r.xlsx", "r.csv"}) {
        // Each writer is destroyed at the end of its loop pass without finish, so the listing
        // below is taken after both are gone and must show neither a roster nor a partial file.
        const auto writer = RosterWriter::create(dir.filePath(name));
        writer->addRow(readFormRecord(exampleForm(), false));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_THROW(RosterWriter::create(dir.filePath("r.ods")), Error);
    // A folder that does not exist is refused by create already, before a row has been added.
    EXPECT_THROW(RosterWriter::create(dir.filePath("missing/r.csv")), Error);
}

// Every reader of outside data refuses input beyond its limit with a clear
// message, and hostile input costs bounded memory: each case runs velmora-cli
// and reads its peak resident memory from the kernel.

#include "cli_process.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "test_pictures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Prepares oversized or awkward input files in a fresh folder for each case, then runs velmora-cli
// on them through a single parameterized test. The helpers build the bytes: sparse files, image
// headers, packages, records and templates. Each table row joins one of them to the arguments, the
// exit code and a fragment of standard error. Preparation comes first, because the arguments and
// the standard input name files that it creates. Rows that expect exit 0 matter as much as the
// refusals: they hold accepted input to the same memory and time bounds.
constexpr long kMemoryCeilingKb = 200 * 1024;
// Not a speed target: a generous bound that only a hang would pass.
constexpr double kHangSeconds = 30;

// A failed ASSERT records the failure and returns from this helper only, so the caller carries on.
// The file is closed, and its bytes flushed, when `file` goes out of scope, before the program
// under test is started.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Extends an empty file to `size` without writing data, so a case one byte over a limit, such as
// (16 << 20) + 1 = 16,777,217 bytes, needs no buffer of that size in the test. The content reads
// back as zeros.
void sparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

// A bitmap file header that claims a picture of width × height.
QByteArray bitmapClaiming(int width, int height)
{
    // The 14-byte file header and the 40-byte info header of a BMP. No pixel data follows, so the
    // claimed sides are all a reader has to go by.
    QByteArray bytes(54, '\0');
    // BMP numbers are little-endian: 100000 is 0x000186A0 and is stored as A0 86 01 00.
    const auto put32 = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The file size and the offset of the pixels are both 54: the file ends where its pixels would
    // begin.
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(width));
    put32(22, static_cast<quint32>(height));
    // One plane and 24 bits a pixel. Both are 16-bit fields whose high byte stays zero. At 100000
    // × 100000 this claims 30,000,000,000 bytes of pixels from a 54-byte file.
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
}

// A JPEG of width × height pixels, written by Qt's own writer.
void jpeg(const QString& path, int width, int height)
{
    // The whole picture is held in the test's own process, at four bytes a pixel: 64,000,000 bytes
    // for 4000 × 4000.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(path, "JPG"));
}

// A .docx made by Python's zipfile from entries given as Python expressions.
void package(const QString& path, const QStringList& entries)
{
    // Python evaluates the entries, so 300 MiB of zeros travels as a short expression and not as
    // an argument of that size, and deflate keeps the package on disk small. The two parts written
    // here lead a reader to word/document.xml, so a case adds only the parts it is about.
    QString script = QStringLiteral(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('[Content_Types].xml', '<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>')\n"
        "    z.writestr('_rels/.rels', '<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>')\n");
    // The four spaces keep each call inside the `with` block, while the archive is still open. An
    // entry is pasted in as the argument list of writestr: a name, a comma and the content.
    for (const QString& entry : entries)
        script += "    z.writestr(" + entry + ")\n";
    QProcess python;
    python.start("python3", {"-c", script, path});
    // False when python3 cannot be started as well as when it takes over a minute, so a machine
    // without it fails here rather than at a missing package later.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

// A record whose fields are empty but for `field`, which holds `text`.
QByteArray recordWith(int field, const QByteArray& text)
{
    // 31 quoted fields, indexed from 0, joined by commas and closed by CRLF. `field` must lie in 0
    // to 30, and `text` must hold no double quote, since it is put between quotes unescaped.
    QByteArrayList fields(31, "\"\"");
    // Fields 9 and 10, and 20 to 24 below, are not left blank: they hold their separators with
    // nothing between them.
    fields[9] = fields[10] = "\"#@#\"";
    for (int family = 20; family <= 24; ++family)
        fields[family] = "\"" + QByteArray(9, '@') + "\"";
    // Set last, so that `text` replaces the separators when the field is one of those filled
    // above, as with 9 and 20.
    fields[field] = "\"" + text + "\"";
    return fields.join(',') + "\r\n";
}

// A form whose family field holds 15 million separators, within the file limit.
void separatorForm(const QString& path)
{
    // The other fields, quotes and commas add 136 bytes, for 15,000,136 in all. That is below the
    // 16 << 20 = 16,777,216 that the first case of the table steps over, so the separators are
    // what is tested and not the file size.
    writeFile(path, recordWith(20, QByteArray(15'000'000, '@')));
}

// The shipped template with `objects` added to its first page, written to
// `path`: a template that prints, but for what is added.
void templateWith(const QString& path, const QByteArray& objects)
{
    QFile shipped(QStringLiteral(VELMORA_SOURCE_DIR "/resources/print/RMBPrint.rmf"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray bytes = shipped.readAll();
    // The first closing tag ends the first page, so the added objects come after the page's own. A
    // result of -1 would mean that the template has no page, hence the check before inserting.
    const qsizetype end = bytes.indexOf("</page>");
    ASSERT_GT(end, 0);
    writeFile(path, bytes.insert(end, objects));
}

// A picture object holding a grey PNG of width × height, `count` times.
QByteArray pictures(int width, int height, int count)
{
    // A single grey compresses very well, so the template stays small while the decoded pixels
    // grow: 5600 × 5600 is 31,360,000 pixels in one picture, and 25 pictures of 2000 × 2000 make
    // 100,000,000.
    QImage grey(width, height, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray png;
    QBuffer buffer(&png);
    // QImage writes only to an open device; the buffer appends straight into `png`.
    buffer.open(QIODevice::WriteOnly);
    grey.save(&buffer, "PNG");
    return ("<picture x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + png.toBase64() + "</picture>").repeated(count);
}

// The text goes into the XML as it is, so it must hold no `<` or `&`.
QByteArray memo(const QByteArray& text)
{
    return "<memo x=\"0\" y=\"0\" w=\"20\" h=\"10\">" + text + "</memo>";
}

// One row of the table. Rows that need no standard input leave out the last member, which then
// stays empty.
struct LimitCase {
    const char* name;
    // Called with the case's folder before the arguments are expanded; it must create every file
    // the row names except empty.json, which the test writes.
    std::function<void(const QTemporaryDir&)> prepare;
    QStringList arguments; ///< "%DIR%" stands for the case's folder
    int exitCode;
    // Empty when the row makes no claim about standard error: an empty string is found in any
    // text.
    std::string message; ///< a part of what stderr must say
    QString input;       ///< a file in the case's folder for standard input
};

// googletest finds this overload by the argument's type and shows the name in its reports instead
// of the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* out)
{
    *out << c.name;
}

class LimitTest : public testing::TestWithParam<LimitCase> {};

// Runs one row. The four checks are EXPECTs, so a single run reports a wrong exit code, a wrong
// message, too much memory and too much time together.
TEST_P(LimitTest, RefusesClearlyWithBoundedMemory)
{
    const LimitCase& c = GetParam();
    QTemporaryDir dir;
    // A failed ASSERT inside `prepare` leaves only that function. The case is then marked as
    // failed, but the program still runs, so read the first failure reported: later ones may
    // merely follow from it.
    c.prepare(dir);
    // Written for every case, so a photo row can give `write` an empty record on standard input
    // without preparing one.
    writeFile(dir.filePath("empty.json"), "{}");
    QStringList arguments;
    // Each argument is copied because replace() changes the string in place and the row is const.
    for (const QString& argument : c.arguments)
        arguments << QString(argument).replace("%DIR%", dir.path());

    const MeasuredRun run = runCliMeasured(arguments, c.input.isEmpty() ? QString() : dir.filePath(c.input));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_LT(run.peakResidentKb, kMemoryCeilingKb);
    EXPECT_LT(run.seconds, kHangSeconds);
}

// A form from the source tree, read by the template cases. With the form held constant, their
// outcome turns on the template.
const QString kExample = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// The names become test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Readers, LimitTest,
    testing::Values(
        LimitCase{"LrmFileOverSixteenMegabytes",
                  [](const QTemporaryDir& d) { sparseFile(d.filePath("big.lrm"), (16 << 20) + 1); },
                  {"show", "%DIR%/big.lrm"},
                  2,
                  "太大"},
        LimitCase{"LrmFileOfMillionsOfFields",
                  [](const QTemporaryDir& d) {
                      // Three bytes repeated 5,000,000 times make 15,000,000, again below the file
                      // limit, so the refusal has to come from the fields: the expected message is
                      // about item 0.
                      writeFile(d.filePath("fields.lrm"), QByteArray("\"\",").repeated(5'000'000));
                  },
                  {"show", "%DIR%/fields.lrm"},
                  2,
                  "第 0 项缺失"},
        LimitCase{"ShowOfAFamilyFieldOfMillionsOfSeparators",
                  [](const QTemporaryDir& d) { separatorForm(d.filePath("at.lrm")); },
                  {"show", "%DIR%/at.lrm"},
                  0,
                  ""},
        LimitCase{"ShowOfAnEducationFieldOfMillionsOfSeparators",
                  [](const QTemporaryDir& d) {
                      // Field 9 normally holds `#@#`; here the part after `@` grows to 15 million
                      // `#`.
                      writeFile(d.filePath("hash.lrm"), recordWith(9, "#@" + QByteArray(15'000'000, '#')));
                  },
                  {"show", "%DIR%/hash.lrm"},
                  0,
                  ""},
        LimitCase{"PrintOfMillionsOfSeparators",
                  [](const QTemporaryDir& d) { separatorForm(d.filePath("at.lrm")); },
                  {"print", "%DIR%/at.lrm", "%DIR%/at.pdf"},
                  0,
                  ""},
        LimitCase{"ExportOfMillionsOfSeparators",
                  [](const QTemporaryDir& d) { separatorForm(d.filePath("at.lrm")); },
                  {"export", "%DIR%/at.lrm", "%DIR%/at.docx"},
                  0,
                  ""},
        LimitCase{"FixOfMillionsOfSeparators",
                  [](const QTemporaryDir& d) { separatorForm(d.filePath("at.lrm")); },
                  {"fix", "%DIR%/at.lrm", "--spaces"},
                  0,
                  ""},
        LimitCase{"CheckOfFifteenFormsOfMillionsOfSeparators",
                  [](const QTemporaryDir& d) {
                      // Together the forms hold about 225,000,000 bytes, more than the ceiling of
                      // 209,715,200, so the case passes only if they are not all kept in memory at
                      // once. The names must match the arguments below.
                      for (int i = 0; i < 15; ++i)
                          separatorForm(d.filePath(QStringLiteral("at%1.lrm").arg(i)));
                  },
                  {"check", "%DIR%/at0.lrm", "%DIR%/at1.lrm", "%DIR%/at2.lrm", "%DIR%/at3.lrm",
                   "%DIR%/at4.lrm", "%DIR%/at5.lrm", "%DIR%/at6.lrm", "%DIR%/at7.lrm", "%DIR%/at8.lrm",
                   "%DIR%/at9.lrm", "%DIR%/at10.lrm", "%DIR%/at11.lrm", "%DIR%/at12.lrm", "%DIR%/at13.lrm",
                   "%DIR%/at14.lrm"},
                  1,
                  ""},
        LimitCase{"PrintOfAResumeOfFifteenMegabytes",
                  [](const QTemporaryDir& d) {
                      // Each line is 21 bytes, so 700,000 of them make 14,700,000: the file itself
                      // is within its limit, and the message must name the field.
                      writeFile(d.filePath("long.lrm"),
                                recordWith(17, QByteArray("1990.01--1991.01  a\r\n").repeated(700'000)));
                  },
                  {"print", "%DIR%/long.lrm", "%DIR%/long.pdf"},
                  2,
                  "MemJianLi"},
        LimitCase{"TemplateOfAMemoOfLineBreaks",
                  [](const QTemporaryDir& d) {
                      // The expected message speaks of 2000 lines, so it is the count of breaks
                      // that must stop this template, not its size.
                      templateWith(d.filePath("t.rmf"), memo(QByteArray(900'000, '\n')));
                  },
                  {"print", kExample, "%DIR%/t.pdf", "--template", "%DIR%/t.rmf"},
                  2,
                  "超过 2000 行"},
        LimitCase{
            "TemplateOfAMemoOfOneLongWord",
            [](const QTemporaryDir& d) { templateWith(d.filePath("t.rmf"), memo(QByteArray(900'000, 'x'))); },
            {"print", kExample, "%DIR%/t.pdf", "--template", "%DIR%/t.rmf"},
            2,
            "个字符"},
        LimitCase{
            "TemplateOfAMemoOfTheLongestText",
            [](const QTemporaryDir& d) { templateWith(d.filePath("t.rmf"), memo(QByteArray(99'000, 'x'))); },
            {"print", kExample, "%DIR%/t.pdf", "--template", "%DIR%/t.rmf"},
            0,
            ""},
        LimitCase{"TemplateOfAPictureBeyondThePixelLimit",
                  [](const QTemporaryDir& d) { templateWith(d.filePath("t.rmf"), pictures(5600, 5600, 1)); },
                  {"print", kExample, "%DIR%/t.pdf", "--template", "%DIR%/t.rmf"},
                  2,
                  "图片过大"},
        LimitCase{"TemplateOfPicturesBeyondTheirTotal",
                  [](const QTemporaryDir& d) { templateWith(d.filePath("t.rmf"), pictures(2000, 2000, 25)); },
                  {"print", kExample, "%DIR%/t.pdf", "--template", "%DIR%/t.rmf"},
                  2,
                  "图片过大"},
        LimitCase{"TemplateOfMillionsOfElements",
                  [](const QTemporaryDir& d) {
                      // An empty XML comment is 7 bytes, so this adds 980,000. Nothing but
                      // comments is added, and still the message about too many elements is
                      // expected: what is counted must include them.
                      templateWith(d.filePath("t.rmf"), QByteArray("<!---->").repeated(140'000));
                  },
                  {"print", kExample, "%DIR%/t.pdf", "--template", "%DIR%/t.rmf"},
                  2,
                  "元素过多"},
        LimitCase{"WriteOfAFieldBeyondItsLimit",
                  [](const QTemporaryDir& d) {
                      // ASCII text, so 2001 is the count of bytes and of characters alike. The
                      // file reaches `write` on standard input, through the row's last member.
                      writeFile(d.filePath("big.json"),
                                "{\"MemXianRen\": \"" + QByteArray(2001, 'x') + "\"}");
                  },
                  {"write", "%DIR%/big.lrm"},
                  2,
                  "MemXianRen",
                  "big.json"},
        LimitCase{
            "PhotoClaimingHugeSides",
            [](const QTemporaryDir& d) { writeFile(d.filePath("huge.bmp"), bitmapClaiming(100000, 100000)); },
            {"write", "%DIR%/f.lrm", "--photo", "%DIR%/huge.bmp"},
            2,
            "图片太大",
            "empty.json"},
        // A phone's 50 megapixels decode scaled down within the pixel limit.
        LimitCase{"PhotoOfMorePixelsThanAllowedIsScaled",
                  [](const QTemporaryDir& d) {
                      // 49,939,200 pixels would take 195,075 KB at four bytes each, leaving under
                      // 10,000 KB of the 204,800 KB ceiling for the rest of the program. Decoding
                      // at full size would therefore be likely to fail the memory check.
                      writeFile(
                          d.filePath("phone.jpg"),
                          QByteArray::fromStdString(velmora::test::QuartersJpeg(8160, 6120, {Qt::gray})));
                  },
                  {"write", "%DIR%/f.lrm", "--photo", "%DIR%/phone.jpg"},
                  0,
                  "",
                  "empty.json"},
        LimitCase{"PhotoOfTheMostPixelsAllowed",
                  [](const QTemporaryDir& d) { jpeg(d.filePath("large.jpg"), 4000, 4000); },
                  {"write", "%DIR%/f.lrm", "--photo", "%DIR%/large.jpg"},
                  0,
                  "",
                  "empty.json"},
        LimitCase{"PhotoFileOverItsLimit",
                  [](const QTemporaryDir& d) { sparseFile(d.filePath("big.jpg"), (64 << 20) + 1); },
                  {"write", "%DIR%/f.lrm", "--photo", "%DIR%/big.jpg"},
                  2,
                  "文件太大",
                  "empty.json"},
        LimitCase{"PackageEntryInflatingBeyondItsLimit",
                  [](const QTemporaryDir& d) {
                      package(d.filePath("bomb.docx"), {"'word/document.xml', b'\\0' * (300 << 20)"});
                  },
                  {"import", "%DIR%/bomb.docx", "%DIR%/out.lrm"},
                  1,
                  "超过允许的大小"},
        LimitCase{"PackageEntriesBeyondTheirTotal",
                  [](const QTemporaryDir& d) {
                      package(d.filePath("many.docx"), {"'word/media/a.bin', b'\\0' * (30 << 20)",
                                                        "'word/media/b.bin', b'\\0' * (30 << 20)",
                                                        "'word/media/c.bin', b'\\0' * (30 << 20)"});
                  },
                  {"import", "%DIR%/many.docx", "%DIR%/out.lrm"},
                  1,
                  "合计超过允许的大小"},
        LimitCase{"PackagePartOfMillionsOfElements",
                  [](const QTemporaryDir& d) {
                      package(d.filePath("elements.docx"),
                              {"'word/document.xml', '<w:document xmlns:w=\"w\">' + '<w:p/>' * 3000000 + "
                               "'</w:document>'"});
                  },
                  {"import", "%DIR%/elements.docx", "%DIR%/out.lrm"},
                  1,
                  "中的元素超过文档允许的数量"},
        LimitCase{"TemplateOverOneMegabyte",
                  [](const QTemporaryDir& d) { sparseFile(d.filePath("big.rmf"), (1 << 20) + 1); },
                  {"print", kExample, "%DIR%/out.pdf", "--template", "%DIR%/big.rmf"},
                  2,
                  "过大"},
        LimitCase{"ResumeOfTheMostCharactersAllowedInDashes",
                  [](const QTemporaryDir& d) {
                      // The 7 characters of the date and 99,993 dashes make exactly 100,000.
                      writeFile(d.filePath("resume.json"),
                                "{\"MemJianLi\": \"1990.01" + QByteArray("-").repeated(99'993) + "\"}");
                      // The form is made by the program's own `write`, in a separate process that
                      // is not measured; only the `check` that follows counts towards the bounds.
                      // Exit 0 here also shows that `write` accepts a text of this length.
                      QProcess write;
                      write.setStandardInputFile(d.filePath("resume.json"));
                      write.start(VELMORA_CLI, {"write", d.filePath("dashes.lrm")});
                      ASSERT_TRUE(write.waitForFinished(60000));
                      ASSERT_EQ(write.exitCode(), 0);
                  },
                  {"check", "%DIR%/dashes.lrm"},
                  1,
                  ""},
        LimitCase{"ResumeOverFourMegabytes",
                  [](const QTemporaryDir& d) {
                      // 250,000 lines of 21 bytes make 5,250,000, above 4 << 20 = 4,194,304 yet
                      // far below the limit of the whole file.
                      writeFile(d.filePath("long.lrm"),
                                recordWith(17, QByteArray("1990.01--1991.01  a\r\n").repeated(250'000)));
                  },
                  {"check", "%DIR%/long.lrm"},
                  2,
                  "MemJianLi"}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

} // namespace

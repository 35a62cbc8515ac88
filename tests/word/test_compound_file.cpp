// Compound files (Word 97, Excel, PowerPoint, encrypted packages) told apart
// by the streams their directory names.

#include "word_test_support.h"

#include "base/error.h"
#include "document/memory_form.h"
#include "word/compound_file.h"
#include "word/legacy_conversion.h"
#include "word/word_exchange.h"
#include "word/word_file.h"

#include <QDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Text as Word 97 keeps it, in UTF-16LE.
std::string utf16(std::string_view ascii)
{
    std::string bytes;
    // A zero byte after each character is UTF-16LE only for ASCII: "Bo" gives 42 00 6F 00.
    for (char c : ascii)
        bytes += {c, '\0'};
    return bytes;
}

// The start of a Word 97 file's main stream: its magic number and flags.
std::string wordHeader(bool encrypted)
{
    std::string fib(32, '\0');
    test::PutLittleEndian(fib, 0, 0xA5EC, 2);
    test::PutLittleEndian(fib, 2, 0xC1, 2);
    // Written little-endian, 0x0100 sets the lowest bit of the byte at 0x0B and leaves 0x0A zero.
    test::PutLittleEndian(fib, 0x0A, encrypted ? 0x0100 : 0, 2);
    return fib;
}

TEST(CompoundFileTest, ReadsTheRootStreamsFromTheDirectory)
{
    // The table stream's text begins with "Book" in UTF-16, the way a directory spells its names,
    // so a search through the raw bytes would take this document for a workbook.
    const std::string bytes = test::CompoundFileWithStreams({{"WordDocument", wordHeader(false)},
                                                             {"1Table", utf16("Book Title")},
                                                             {"\x05SummaryInformation", ""}});
    const std::optional<CompoundFile> file = CompoundFile::read(bytes);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->hasStream("WordDocument"));
    // The lookup ignores case: the stream was stored as "1Table".
    EXPECT_TRUE(file->hasStream("1table"));
    EXPECT_FALSE(file->hasStream("Book"));
    EXPECT_FALSE(file->hasStream("Workbook"));
    // The first two header fields in little-endian order; the explicit length keeps the final NUL
    // in the comparison.
    EXPECT_EQ(file->streamStart("WordDocument", 4), std::string("\xEC\xA5\xC1\0", 4));
    EXPECT_EQ(file->streamStart("1Table", 4), utf16("Bo"));
    EXPECT_FALSE(file->streamStart("Book", 4));

    // A damaged header or a directory chain that leads nowhere is no directory.
    std::string looping = bytes;
    // Offset 516 is entry 1 of the table of 4-byte sector numbers behind the 512-byte header. With
    // the value 1 the chain never ends by itself, so a reader without a bound would hang here.
    test::PutLittleEndian(looping, 512 + 4, 1, 4); // the directory's sector points at itself
    // Keeps the header and only 188 bytes of what follows it.
    std::string cut = bytes.substr(0, 700);
    for (const std::string* damaged : {&looping, &cut}) {
        const std::optional<CompoundFile> read = CompoundFile::read(*damaged);
        // Either outcome will do, no file at all or one without the stream, as long as no "Book"
        // is made up.
        EXPECT_TRUE(!read || !read->hasStream("Book"));
    }
    // 100 bytes do not even hold the 512-byte header.
    EXPECT_FALSE(CompoundFile::read(bytes.substr(0, 100)));
}

TEST(CompoundFileTest, OtherOfficeFilesAreNamedWhateverTheirTextHolds)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* failure;
    };
    // Several contents name another kind on purpose: the workbook holds the text "WordDocument",
    // the presentation and the encrypted document hold "Book". The encrypted package also has a
    // real Workbook stream, so encryption has to be reported ahead of the workbook.
    const Case cases[] = {
        {"workbook", test::CompoundFileWithStreams({{"Workbook", utf16("WordDocument")}}),
         "是一个Excel工作簿"},
        {"Excel 5 book", test::CompoundFileWithStreams({{"Book", ""}}), "是一个Excel工作簿"},
        {"presentation",
         test::CompoundFileWithStreams({{"PowerPoint Document", utf16("Book")}, {"Current User", ""}}),
         "是一个PowerPoint演示文稿"},
        {"encrypted Word 97",
         test::CompoundFileWithStreams({{"WordDocument", wordHeader(true)}, {"1Table", utf16("Book")}}),
         "已用密码加密，请先取消密码另存一份再导入"},
        {"encrypted package",
         test::CompoundFileWithStreams({{"EncryptionInfo", ""}, {"EncryptedPackage", ""}, {"Workbook", ""}}),
         "已用密码加密，请先取消密码另存一份再导入"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryForm form;
        test::RecordingSink sink;
        // Each case is written under the same .doc name, so the extension cannot tell them apart;
        // the message must give both the kind and the file's name.
        const WordExchangeResult result =
            importWordFile(form, test::WriteFile(dir, QStringLiteral("表.doc"), c.bytes), sink);
        EXPECT_FALSE(result.succeeded);
        EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
        EXPECT_NE(result.failure.find("表.doc"), std::string::npos) << result.failure;
    }
}

// Documents LibreOffice writes as Word 97, with "Book" in their text and in
// a style's name, import as Word documents; its workbooks are refused.
TEST(CompoundFileTest, FilesLibreOfficeWritesAreToldApart)
{
    if (findLibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    if (test::GeneratedFixtures().isEmpty())
        GTEST_SKIP() << "python3 with python-docx is not installed";
    QTemporaryDir dir;
    const std::string docx =
        readFileBytes(QDir(test::GeneratedFixtures()).filePath("book_style.docx"), 1 << 24);
    const std::string doc = convertBytesWithLibreOffice(docx, "docx", "doc:MS Word 97", "doc");
    // Without the word in the converted bytes, the check below would pass without testing the
    // confusion it is there for.
    ASSERT_NE(doc.find(utf16("Book")), std::string::npos) << "the fixture lost its word";
    EXPECT_NO_THROW(openWordFile(test::WriteFile(dir, "book.doc", doc)));

    // The reverse case: a workbook whose first cells read "Book" and "WordDocument", imported
    // under a name that ends in .doc.
    const std::string workbook =
        convertBytesWithLibreOffice("Book,WordDocument\n1,2\n", "csv", "xls:MS Excel 97", "xls");
    MemoryForm none;
    test::RecordingSink sink;
    const WordExchangeResult refused =
        importWordFile(none, test::WriteFile(dir, "book.xls.doc", workbook), sink);
    EXPECT_FALSE(refused.succeeded);
    // The whole message is compared here, where the cases above look only for its parts.
    EXPECT_EQ(refused.failure, "不是Word文档：“book.xls.doc”是一个Excel工作簿");
}

} // namespace
} // namespace velmora

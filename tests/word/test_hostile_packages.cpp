// Packages built to hurt: each is refused with an error, in bounded time
// and memory.

#include "word_test_support.h"

#include "word/flat_package.h"
#include "word/ooxml_package.h"
#include "word/xml_part.h"

#include "base/error.h"
#include "document/memory_form.h"
#include "word/word_exchange.h"
#include "word/word_file.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::DocxWithBody;

// Wraps cell content in a table of one row and one cell. The argument goes in as raw XML,
// unescaped, so callers must pass well-formed markup; they pass "<w:p/>" because a Word cell needs
// at least one paragraph.
std::string table(std::string_view cellXml)
{
    return "<w:tbl><w:tr><w:tc>" + std::string(cellXml) + "</w:tc></w:tr></w:tbl>";
}

// An entry whose directory claims 1000 bytes but that inflates to far more.
std::string lyingZipBomb()
{
    // 8 << 20 bytes is 8 MiB of a single repeated letter, which compresses to very little, so the
    // archive itself stays small.
    std::string bytes = DocxWithBody(table("<w:p/>"), {}, {{"word/bomb.xml", std::string(8 << 20, 'x')}});
    const std::uint32_t real = 8u << 20;
    // ZIP stores sizes as 32-bit little-endian numbers. Copying the integer's own bytes gives the
    // same pattern on a little-endian host: 8 MiB is 0x00800000, so 00 00 80 00.
    std::string realSize(reinterpret_cast<const char*>(&real), 4);
    // The explicit length keeps the two NUL bytes that would otherwise end the string. E8 03 00 00
    // read as little-endian is 0x03E8, or 1000.
    std::string claimed("\xE8\x03\0\0", 4);
    // The size of an entry stands both in its local header and in the central directory, so each
    // match is replaced. The replacement is also four bytes long, which leaves the offsets stored
    // in the archive valid.
    for (std::size_t at = bytes.find(realSize); at != std::string::npos; at = bytes.find(realSize, at + 4))
        bytes.replace(at, 4, claimed);
    return bytes;
}

// What an encrypted package looks like from outside: a compound file whose
// root holds the streams "EncryptionInfo" and "EncryptedPackage".
std::string encryptedDocument()
{
    // The streams are empty, so the document can be recognised only by their names.
    return test::CompoundFileWithStreams({{"EncryptionInfo", ""}, {"EncryptedPackage", ""}});
}

// Each case breaks one limit, or the ZIP format itself, and must be refused with the message for
// that reason. The archive read at the end stays within the limits, which shows that they do not
// refuse everything.
TEST(HostilePackageTest, ZipLimitsHoldEntryByEntry)
{
    // The limits are 1 MiB for the file, 1 MiB for an entry, 3 MiB for the entries together and 8
    // entries. The oversized contents are runs of one letter, so they compress well below the file
    // limit and meet the intended one instead.
    const ZipLimits small{
        .maxFileBytes = 1 << 20, .maxEntryBytes = 1 << 20, .maxTotalBytes = 3 << 20, .maxEntries = 8};
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::vector<ZipEntry> many;
    // Nine entries are one more than allowed, and at one byte each they come nowhere near a size
    // limit.
    for (int i = 0; i < 9; ++i)
        many.push_back({"part" + std::to_string(i), "x"});
    // Four entries of 900 KiB each pass the 1 MiB entry limit, but together they make 3600 KiB
    // against 3072; three would still fit at 2700. The bomb's claimed 1000 bytes look harmless, so
    // only counting the inflated bytes can stop it. Cutting an archive at 100 bytes removes the
    // end record from which a ZIP directory is found.
    const std::vector<Case> cases{
        {"declared too large", buildZipArchive({{"big", std::string(2 << 20, 'x')}}),
         "条目“big”超过允许的大小"},
        {"inflates past its declared size", lyingZipBomb(), "”超过允许的大小"},
        {"too large together",
         buildZipArchive({{"a", std::string(900 << 10, 'a')},
                          {"b", std::string(900 << 10, 'b')},
                          {"c", std::string(900 << 10, 'c')},
                          {"d", std::string(900 << 10, 'd')}}),
         "文档包中的条目合计超过允许的大小"},
        {"too many entries", buildZipArchive(many), "文档包中的条目太多"},
        {"no zip", "just some text", "文件不是有效的文档包（"},
        {"truncated", buildZipArchive({{"a", std::string(5000, 'a')}}).substr(0, 100),
         "文件不是有效的文档包（"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ADD_FAILURE does not leave the test, so the remaining cases still run after one was
        // wrongly accepted. An exception of another type is not caught here and fails the test.
        try {
            readZipArchive(c.bytes, small);
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(readZipArchive(buildZipArchive({{"ok", std::string(900 << 10, 'o')}}), small).size(), 1u);
}

TEST(HostilePackageTest, ImportRefusesBadDocumentsWithItsMessage)
{
    QTemporaryDir dir;
    std::string deep;
    // Builds from the inside out. Each pass adds two levels, w:sdt and w:sdtContent, so 1000
    // passes nest 2000 elements.
    for (int i = 0; i < 1000; ++i)
        deep = "<w:sdt><w:sdtContent>" + deep + "</w:sdtContent></w:sdt>";

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The first case starts with the signature of a ZIP entry, so it looks like a package until it
    // is opened. The malformed body leaves w:tbl and w:tr open, which makes the closing tags after
    // it mismatch.
    const std::vector<Case> cases{
        {"no package", "PK\x03\x04 but nothing after it", "文件不是有效的文档包（"},
        {"malformed XML", DocxWithBody("<w:tbl><w:tr>"), "部件“word/document.xml”不是格式正确的XML（第 "},
        {"nested too deeply", DocxWithBody(deep), "文档中元素的嵌套层次太深"},
        {"no main part", buildZipArchive({{"[Content_Types].xml", "<Types/>"}}), "文档包中没有主文档部件"},
        {"encrypted", encryptedDocument(), "”已用密码加密"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::WriteFile(dir, QStringLiteral("hostile.docx"), c.bytes);
        MemoryForm form;
        test::RecordingSink sink;
        // A refusal comes back in the result instead of as an exception: the reason is in
        // result.failure, while the sink receives the general message that the import failed.
        const WordExchangeResult result = importWordFile(form, path, sink);
        EXPECT_FALSE(result.succeeded);
        EXPECT_NE(result.failure.find(c.reason), std::string::npos) << result.failure;
        EXPECT_EQ(sink.messages.back(), "导入Word失败");
        // A refused import must leave the form in Add mode.
        EXPECT_EQ(form.state.editMode, EditMode::Add);
    }
}

TEST(HostilePackageTest, EntitiesAreNeverExpanded)
{
    // Starts from a valid package and replaces just the main document, so nothing but the entity
    // declarations can affect the outcome. Expanded, c would be 8 times b, b 7 times a and a 10
    // letters: 560 characters.
    std::vector<ZipEntry> parts = readZipArchive(DocxWithBody(""));
    for (ZipEntry& part : parts)
        if (part.name == "word/document.xml")
            part.data =
                R"(<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;">)"
                R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]>)"
                R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
                R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>&c;</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:body></w:document>)";
    const WordDocument document = WordDocument::fromPackage(OoxmlPackage::fromBytes(buildZipArchive(parts)));
    // The reference must survive as the literal text "&c;". The trailing \r\a is the mark with
    // which Word ends the text of a cell.
    EXPECT_EQ(document.cell(1, 1, 1).text().toStdString(), "&c;\r\a");
}

TEST(HostilePackageTest, BadPictureCostsThePhotoNotTheFields)
{
    // The picture is found through r:embed, which names the relationship rId1 below; its target is
    // relative to the word folder and so leads to word/media/picture.
    const std::string inlinePicture =
        "<w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic><pic:blipFill>"
        "<a:blip "
        "r:embed=\"rId1\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>"
        "</w:r></w:p>";
    // The target has no file extension, so the name gives no hint of the picture's format.
    const std::string relationship = R"(<Relationship Id="rId1" Target="media/picture" Type="image"/>)";
    // The length 29 is needed because of the NUL bytes: 8 for the signature, 4 for the chunk
    // length, 4 for "IHDR" and 13 for the header. Width and height are both 0x000186A0, or 100000,
    // so decoding at 3 bytes a pixel would take 30 GB.
    std::string hugePng("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x02\0\0\0", 29);
    hugePng += std::string(4, '\0') + std::string(100, '\0');
    const std::pair<const char*, std::string> pictures[] = {
        {"damaged JPEG", "\xFF\xD8\xFF\xE0 broken"},
        {"huge PNG", hugePng},
        {"no picture kind", "<svg/>"},
    };
    QTemporaryDir dir;
    for (const auto& [name, bytes] : pictures) {
        SCOPED_TRACE(name);
        const QString path = test::WriteFile(dir, QStringLiteral("picture.docx"),
                                             DocxWithBody(test::PlainFormBody() + inlinePicture, relationship,
                                                          {{"word/media/picture", bytes}}));
        MemoryForm form;
        test::RecordingSink sink;
        // The import must succeed despite the picture and report the loss in exactly one message.
        // That count is asserted before the message is indexed.
        EXPECT_TRUE(importWordFile(form, path, sink).succeeded);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_TRUE(sink.messages[0].starts_with("文档中的照片已损坏，未导入照片：")) << sink.messages[0];
        // A field filled from the table shows that the text was still imported, although the form
        // has no photo.
        EXPECT_EQ(form.text("MemDanWei7"), "r11c6");
        EXPECT_FALSE(form.photo());
    }
}

// Word's single-file XML is held several times over while it is read: one
// beyond its size or element limit is refused before it is parsed.
TEST(HostilePackageTest, SingleFileXmlBeyondItsLimitsIsRefused)
{
    const std::string head = "<?xml version=\"1.0\"?><pkg:package "
                             "xmlns:pkg=\"http://schemas.microsoft.com/office/2006/xmlPackage\">";
    // The first payload alone has the maximum size, so the markup around it pushes the file over.
    // The loop runs to kMaxXmlElements inclusive, one element more than allowed even without the
    // root. The last case is within both limits and fails because its tag is cut off.
    const std::pair<std::string, const char*> cases[] = {
        {head + "<pkg:part pkg:name=\"/x\"><pkg:binaryData>" + std::string(kMaxFlatPackageBytes, 'A') +
             "</pkg:binaryData></pkg:part></pkg:package>",
         "Word XML文档太大"},
        {head +
             [] {
                 std::string many;
                 for (std::size_t i = 0; i <= kMaxXmlElements; ++i)
                     many += "<a/>";
                 return many;
             }() +
             "</pkg:package>",
         "Word XML文档的元素太多"},
        {head + "<pkg:part", "Word XML文档已损坏"},
    };
    QTemporaryDir dir;
    for (const auto& [bytes, reason] : cases) {
        // The reason labels the case, since the bytes are far too long to print.
        SCOPED_TRACE(reason);
        MemoryForm form;
        test::RecordingSink sink;
        const WordExchangeResult result =
            importWordFile(form, test::WriteFile(dir, QStringLiteral("flat.doc"), bytes), sink);
        EXPECT_FALSE(result.succeeded);
        EXPECT_NE(result.failure.find(reason), std::string::npos) << result.failure;
    }
}

TEST(HostilePackageTest, FileThatIsNoWordDocumentSaysWhatItIs)
{
    // All of these are written under a .docx name, so the answer has to come from the content. The
    // two archives differ in their entries: xl/workbook.xml marks an Excel workbook, while
    // notes.txt is just a file in a ZIP.
    const std::pair<std::string, const char*> cases[] = {
        {buildZipArchive({{"notes.txt", "x"}}), "是一个压缩包"},
        {buildZipArchive({{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", "<workbook/>"}}),
         "是一个Excel工作簿"},
        {"%PDF-1.4\n%\xE2\xE3", "是一个PDF文档"},
        {"\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", "是一个图片"},
        {"张明远 男 1970.05\r\n", "是一个纯文本文件"},
        {"", "是一个空文件"},
        {std::string("\x7F\x01\x02\x03", 4), "的内容无法识别"},
    };
    QTemporaryDir dir;
    for (const auto& [bytes, kind] : cases) {
        SCOPED_TRACE(kind);
        MemoryForm form;
        test::RecordingSink sink;
        const WordExchangeResult result =
            importWordFile(form, test::WriteFile(dir, QStringLiteral("表.docx"), bytes), sink);
        EXPECT_FALSE(result.succeeded);
        EXPECT_EQ(sink.messages, std::vector<std::string>{"导入Word失败"});
        // The whole message is compared, not a part of it: the file name in quotes, followed
        // directly by what the file is.
        EXPECT_EQ(result.failure, std::string("不是Word文档：“表.docx”") + kind);
        EXPECT_EQ(form.state.editMode, EditMode::Add);
    }
}

TEST(HostilePackageTest, EncryptedDocumentIsNamedAsSuch)
{
    QTemporaryDir dir;
    try {
        // Called directly, openWordFile throws; there is no form or sink for it to report to.
        openWordFile(test::WriteFile(dir, QStringLiteral("secret.docx"), encryptedDocument()));
        FAIL() << "an encrypted document opened";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("”已用密码加密"), std::string::npos) << error.what();
    }
}

// A package handed to LibreOffice keeps no relationship that leads out of
// it, however it is spelled; those inside stay.
TEST(HostilePackageTest, PackageForLibreOfficeLosesItsOutsideRelationships)
{
    const std::string image = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
    // Each "out" entry leads outside in its own way: an External mode, the same mode in lower case
    // with spaces around it, a URL without a mode, a backslash or slash share, a drive letter
    // after a space, and a prefixed element name. in2 climbs out of the word folder but stays
    // inside the package, and its %3A is an encoded colon, not the end of a URL scheme.
    const std::string rels =
        R"(<Relationship Id="in1" Type=")" + image + R"(" Target="media/a.png"/>)" +
        R"(<Relationship Id="in2" Type=")" + image + R"(" Target="../media/b%3A.png"/>)" +
        R"(<Relationship Id="out1" Type=")" + image +
        R"(" Target="file:///etc/hostname" TargetMode="External"/>)" + R"(<Relationship Id="out2" Type=")" +
        image + R"(" Target="media/c.png" TargetMode=" external "/>)" + R"(<Relationship Id="out3" Type=")" +
        image + R"(" Target="http://127.0.0.1/x.png"/>)" + R"(<Relationship Id="out4" Type=")" + image +
        R"(" Target="\\server\share\x.png"/>)" + R"(<Relationship Id="out5" Type=")" + image +
        R"(" Target="//server/x.png"/>)" + R"(<Relationship Id="out6" Type=")" + image +
        R"(" Target=" C:/x.png"/>)" +
        R"(<p:Relationship xmlns:p="http://schemas.openxmlformats.org/package/2006/relationships" Id="out7" )" +
        R"(Type=")" + image + R"(" Target="file:///etc/hostname" TargetMode="External"/>)";
    OoxmlPackage package = OoxmlPackage::fromBytes(DocxWithBody(table("<w:p/>"), rels));
    package.removeOutsideRelationships();
    std::vector<std::string> kept;
    for (const Relationship& relationship : package.relationships("word/document.xml"))
        kept.push_back(relationship.id);
    EXPECT_EQ(kept, (std::vector<std::string>{"in1", "in2"}));
    // The raw part is searched as well, so that out7 cannot pass merely by being absent from the
    // parsed list.
    EXPECT_EQ(package.part("word/_rels/document.xml.rels").find("out7"), std::string::npos);
    EXPECT_EQ(package.relationships("").size(), 1U); // the package's own, to its main part
}

} // namespace
} // namespace velmora

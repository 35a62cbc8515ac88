#include "word/word_file.h"

#include "base/error.h"
#include "files/file_path.h"
#include "picture/little_endian.h"
#include "word/ascii_text.h"
#include "word/compound_file.h"
#include "word/flat_package.h"
#include "word/html_charset.h"
#include "word/html_references.h"
#include "word/mhtml.h"
#include "word/ooxml_package.h"
#include "word/rtf_fields.h"
#include "word/zip_archive.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace velmora {

namespace {

constexpr std::string_view kZipMagic("PK\x03\x04", 4);
constexpr std::string_view kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::uint64_t kMaxWordFileBytes = ZipLimits{}.maxFileBytes;
constexpr std::string_view kDocxFilter = "docx:MS Word 2007 XML";

// How the bytes of a file are to be read.
enum class Reader { Package, FlatPackage, LibreOffice, None };

struct Sniffed {
    Reader reader;
    std::string sourceExtension; // for LibreOffice: what the content is
    std::string kind;            // for Reader::None: what the file is, for the user
};

bool contains(std::string_view bytes, std::string_view text)
{
    return bytes.find(text) != std::string_view::npos;
}

// The start of a text file without its byte order mark and leading space.
std::string_view textStart(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    while (!bytes.empty() &&
           (bytes.front() == ' ' || bytes.front() == '\t' || bytes.front() == '\r' || bytes.front() == '\n'))
        bytes.remove_prefix(1);
    return bytes;
}

bool looksLikeHtml(std::string_view start)
{
    const std::string head = ascii::lowered(start.substr(0, 4096));
    for (std::string_view tag : {"<!doctype html", "<html", "<head", "<body", "<table", "<meta", "<title"})
        if (head.starts_with(tag))
            return true;
    return head.starts_with("<") && contains(head, "<html");
}

// Text of printable characters and line breaks only (UTF-8, GBK alike).
bool looksLikeText(std::string_view bytes)
{
    std::string_view head = bytes.substr(0, 4096);
    return std::none_of(head.begin(), head.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f';
    });
}

// Zip entry names stand in the archive as they are, so a look at its bytes
// tells an Office package from any other zip archive.
Sniffed sniffZip(std::string_view bytes)
{
    // A damaged archive may well be a damaged document: the package reader
    // says what is wrong with it.
    if (contains(bytes, "[Content_Types].xml") || !contains(bytes, std::string_view("PK\x05\x06", 4))) {
        if (!contains(bytes, "word/") && contains(bytes, "xl/"))
            return {Reader::None, {}, "Excel工作簿"};
        if (!contains(bytes, "word/") && contains(bytes, "ppt/"))
            return {Reader::None, {}, "PowerPoint演示文稿"};
        return {Reader::Package, {}, {}};
    }
    if (contains(bytes.substr(0, 200), "mimetypeapplication/vnd.oasis.opendocument"))
        return {Reader::None, {}, "OpenDocument文档"};
    return {Reader::None, {}, "压缩包"};
}

// The streams of a compound file's root say what it holds; a directory
// that cannot be read is left to LibreOffice, which may still make sense of
// a damaged document.
Sniffed sniffCompoundFile(std::string_view bytes)
{
    const std::optional<CompoundFile> file = CompoundFile::read(bytes);
    if (!file || file->hasStream("WordDocument") || file->hasStream("EncryptedPackage"))
        return {Reader::LibreOffice, "doc", {}};
    if (file->hasStream("Workbook") || file->hasStream("Book"))
        return {Reader::None, {}, "Excel工作簿"};
    if (file->hasStream("PowerPoint Document"))
        return {Reader::None, {}, "PowerPoint演示文稿"};
    return {Reader::LibreOffice, "doc", {}};
}

// A password-protected document: an encrypted package, or a Word 97 file
// whose header marks it encrypted (fEncrypted in the FIB's flags).
bool isEncrypted(std::string_view bytes)
{
    const std::optional<CompoundFile> file = CompoundFile::read(bytes);
    if (!file)
        return false;
    if (file->hasStream("EncryptedPackage"))
        return true;
    const std::optional<std::string> fib = file->streamStart("WordDocument", 12);
    constexpr std::uint16_t kWordIdent = 0xA5EC;
    constexpr std::uint16_t kEncryptedFlag = 0x0100;
    return fib && fib->size() == 12 && readLe16(*fib, 0) == kWordIdent &&
           (readLe16(*fib, 0x0A) & kEncryptedFlag);
}

Sniffed sniff(std::string_view bytes)
{
    if (bytes.empty())
        return {Reader::None, {}, "空文件"};
    if (bytes.starts_with(kZipMagic))
        return sniffZip(bytes);
    if (bytes.starts_with(kCompoundFileMagic))
        return sniffCompoundFile(bytes);
    const std::string_view start = textStart(bytes);
    if (start.starts_with("{\\rtf"))
        return {Reader::LibreOffice, "rtf", {}};
    if (looksLikeMhtml(start))
        return {Reader::LibreOffice, "mht", {}};
    if (start.starts_with("<?xml")) {
        const std::string head = ascii::lowered(start.substr(0, 4096));
        if (isFlatPackage(start))
            return {Reader::FlatPackage, {}, {}};
        if (contains(head, "word.document") || contains(head, "wordml") || contains(head, "pkg:package"))
            return {Reader::LibreOffice, "xml", {}};
        if (contains(head, "<html"))
            return {Reader::LibreOffice, "html", {}};
        return {Reader::None, {}, "XML文件"};
    }
    if (looksLikeHtml(start))
        return {Reader::LibreOffice, "html", {}};
    if (bytes.starts_with("%PDF"))
        return {Reader::None, {}, "PDF文档"};
    for (std::string_view magic : {std::string_view("\xFF\xD8\xFF"), std::string_view("\x89PNG"),
                                   std::string_view("GIF8"), std::string_view("BM")})
        if (bytes.starts_with(magic))
            return {Reader::None, {}, "图片"};
    if (looksLikeText(bytes))
        return {Reader::None, {}, "纯文本文件"};
    return {Reader::None, {}, {}};
}

std::string displayName(const QString& path)
{
    return displayPath(path).toStdString();
}

[[noreturn]] void refuse(const QString& path, const std::string& kind)
{
    const std::string name = "“" + displayPath(QFileInfo(path).fileName()).toStdString() + "”";
    throw Error("不是Word文档：" + name + (kind.empty() ? "的内容无法识别" : "是一个" + kind));
}

// A package inside a document (an altChunk) keeps no link that LibreOffice
// would follow: a picture linked by URL or path.
std::string packageWithoutOutsideRelationships(const std::string& bytes)
{
    OoxmlPackage package = OoxmlPackage::fromBytes(bytes);
    package.removeOutsideRelationships();
    return package.toBytes();
}

// A web archive reaches LibreOffice as its page; a web page without
// references out of it, which it would fetch, and with its charset named.
WordDocument convertedDocument(const std::string& bytes, std::string_view sourceExtension,
                               const ConversionOptions& conversion)
{
    if (sourceExtension == "mht")
        return convertedDocument(htmlFromMhtml(bytes, kMaxWordFileBytes), "html", conversion);
    // Markup is cleaned whatever it is labelled (an altChunk of "rtf" that
    // holds a page, a Word XML file): the sandbox is the first line, this
    // the second.
    const bool webPage = sourceExtension == "html" || looksLikeHtml(textStart(bytes));
    std::string handed = webPage || sourceExtension == "xml" ? htmlWithoutOutsideReferences(bytes)
                         : sourceExtension == "rtf"          ? rtfWithoutIncludedFiles(bytes)
                         : sourceExtension == "docx"         ? packageWithoutOutsideRelationships(bytes)
                                                             : bytes;
    if (webPage)
        handed = withChineseCharsetUnlessDeclared(handed);
    std::string converted =
        convertBytesWithLibreOffice(handed, sourceExtension, kDocxFilter, "docx", conversion);
    if (!std::string_view(converted).starts_with(kZipMagic))
        throw Error("LibreOffice未能把文档转换为Word文档包");
    return WordDocument::fromPackage(OoxmlPackage::fromBytes(converted));
}

// The chunk's own format, by its content type or else by its content.
std::string chunkExtension(const ReferencedPart& chunk)
{
    const std::string type = ascii::lowered(chunk.contentType);
    if (contains(type, "rtf"))
        return "rtf";
    if (contains(type, "html"))
        return "html";
    if (contains(type, "wordprocessingml") || std::string_view(chunk.bytes).starts_with(kZipMagic))
        return "docx";
    if (contains(type, "rfc822") || contains(type, "mhtml"))
        return "mht";
    if (contains(type, "text/plain"))
        return "txt";
    return sniff(chunk.bytes).sourceExtension;
}

// Word renders a body of altChunks by converting the chunks on opening;
// LibreOffice does the converting here.
WordDocument withAltChunkConverted(WordDocument document, const ConversionOptions& conversion)
{
    std::optional<ReferencedPart> chunk = document.altChunk();
    if (!chunk)
        return document;
    const std::string extension = chunkExtension(*chunk);
    if (extension.empty())
        throw Error("文档正文是一段无法读取的嵌入内容（" + chunk->contentType + "）");
    return convertedDocument(chunk->bytes, extension, conversion);
}

} // namespace

bool isLegacyWordPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(u"doc", Qt::CaseInsensitive) == 0;
}

WordDocument openWordFile(const QString& path, const ConversionOptions& conversion)
{
    std::string bytes = readFileBytes(path, kMaxWordFileBytes);
    if (std::optional<std::string> utf8 = utf8FromUtf16Markup(bytes))
        bytes = std::move(*utf8);
    const Sniffed sniffed = sniff(bytes);
    switch (sniffed.reader) {
    case Reader::Package:
        return withAltChunkConverted(WordDocument::fromPackage(OoxmlPackage::fromBytes(bytes)), conversion);
    case Reader::FlatPackage:
        return withAltChunkConverted(
            WordDocument::fromPackage(OoxmlPackage::fromBytes(zipFromFlatPackage(bytes))), conversion);
    case Reader::LibreOffice:
        if (sniffed.sourceExtension == "doc" && isEncrypted(bytes))
            throw Error("“" + displayName(path) + "”已用密码加密，请先取消密码另存一份再导入");
        return convertedDocument(bytes, sniffed.sourceExtension, conversion);
    case Reader::None:
        break;
    }
    refuse(path, sniffed.kind);
}

void saveWordFile(const std::string& package, const QString& path, const ConversionOptions& conversion)
{
    if (!isLegacyWordPath(path)) {
        writeFileBytes(path, package);
        return;
    }
    std::string converted = convertBytesWithLibreOffice(package, "docx", "doc:MS Word 97", "doc", conversion);
    if (!std::string_view(converted).starts_with(kCompoundFileMagic))
        throw Error("LibreOffice未能写出Word 97文档");
    writeFileBytes(path, converted);
}

} // namespace velmora

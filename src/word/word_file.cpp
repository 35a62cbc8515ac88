#include "word/word_file.h"

#include "document/error.h"
#include "document/file_path.h"
#include "word/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace velmora {

namespace {

constexpr std::string_view kZipMagic("PK\x03\x04", 4);
constexpr std::string_view kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::uint64_t kMaxWordFileBytes = ZipLimits{}.maxFileBytes;

// An encrypted OOXML document is a compound file with the streams
// "EncryptionInfo" and "EncryptedPackage"; their names stand in its
// directory in UTF-16LE.
bool holdsEncryptedPackage(std::string_view bytes)
{
    static const std::string name = [] {
        std::string utf16;
        for (char c : std::string_view("EncryptedPackage"))
            utf16 += {c, '\0'};
        return utf16;
    }();
    return bytes.find(name) != std::string_view::npos;
}

bool hasOoxmlName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"docx" || suffix == u"dotx" || suffix == u"docm" || suffix == u"dotm";
}

std::string displayName(const QString& path)
{
    return displayPath(path).toStdString();
}

} // namespace

bool IsLegacyWordPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(u"doc", Qt::CaseInsensitive) == 0;
}

WordDocument OpenWordFile(const QString& path, const ConversionOptions& conversion)
{
    std::string bytes = ReadFileBytes(path, kMaxWordFileBytes);
    std::string_view head(bytes);
    if (head.starts_with(kZipMagic))
        return WordDocument::fromPackage(OoxmlPackage::fromBytes(bytes));
    if (head.starts_with(kCompoundFileMagic) && holdsEncryptedPackage(head))
        throw Error("\"" + displayName(path) + "\" is encrypted with a password; save it without one first");
    if (hasOoxmlName(path) && !head.starts_with(kCompoundFileMagic))
        throw Error("\"" + displayName(path) + "\" is not a Word package");
    std::string converted = ConvertWithLibreOffice(path, "docx:MS Word 2007 XML", "docx", conversion);
    if (!std::string_view(converted).starts_with(kZipMagic))
        throw Error("LibreOffice could not convert \"" + displayName(path) + "\" into a Word package");
    return WordDocument::fromPackage(OoxmlPackage::fromBytes(converted));
}

void SaveWordFile(WordDocument& document, const QString& path, const ConversionOptions& conversion)
{
    if (!IsLegacyWordPath(path)) {
        document.saveAs(path);
        return;
    }
    QTemporaryDir work;
    if (!work.isValid())
        throw Error("cannot create a temporary folder for the conversion");
    const QString package = QDir(work.path()).filePath(QStringLiteral("export.docx"));
    document.saveAs(package);
    std::string converted = ConvertWithLibreOffice(package, "doc:MS Word 97", "doc", conversion);
    if (!std::string_view(converted).starts_with(kCompoundFileMagic))
        throw Error("LibreOffice did not write a Word 97 document");
    WriteFileBytes(path, converted);
}

} // namespace velmora

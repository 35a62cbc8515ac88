/*
 * Makes the inputs of the Word tests and runs the Python helpers that build or read documents.
 * Small .docx packages and compound files are put together in memory and can be written to a
 * temporary folder. Larger fixtures come from a Python script and are kept in a folder shared by
 * the test processes, where a lock file lets one process build at a time and a stamp written last
 * marks a complete set. A Qt application object is registered before the tests start and lives
 * until they end.
 */
#include "word_test_support.h"

#include "test_pictures.h"

#include "picture/jpeg_codec.h"

#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace velmora::test {

namespace {

// Pictures and processes want an application object, as in the programs.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static, because QCoreApplication keeps a reference to argc and the argv pointers for as
        // long as it lives.
        static int argc = 1;
        static char name[] = "test_word";
        static char* argv[] = {name, nullptr};
        app_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QCoreApplication* app_ = nullptr;
};

// Runs during static initialization, so the environment is known before the tests start.
// GoogleTest takes ownership of it; it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Each declaration begins with a space, so the text can follow "<w:document" directly.
constexpr std::string_view kNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")";

} // namespace

// The body and relationships go in unescaped and must be well-formed XML that uses the prefixes
// declared above. Content types are declared for rels, xml and png only; another kind of extra
// part has no type here.
std::string DocxWithBody(std::string_view body, std::string_view relationships,
                         std::vector<ZipEntry> extraParts)
{
    std::vector<ZipEntry> parts{
        {"[Content_Types].xml",
         R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
         R"(<Override PartName="/word/document.xml" )"
         R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Target="word/document.xml" )"
         R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"/>)"
         R"(</Relationships>)"},
        {"word/document.xml", "<?xml version=\"1.0\"?><w:document" + std::string(kNamespaces) + "><w:body>" +
                                  std::string(body) + "</w:body></w:document>"},
        {"word/_rels/document.xml.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
             std::string(relationships) + "</Relationships>"},
    };
    // Extra parts are appended after the four basic ones; one with the same name does not replace
    // the earlier entry.
    for (ZipEntry& part : extraParts)
        parts.push_back(std::move(part));
    return buildZipArchive(parts);
}

// The birth text is inserted as XML, so a '&' or '<' in it must already be escaped.
std::string PlainFormBody(std::string_view birth)
{
    std::string body;
    for (auto [rows, columns] : {std::pair{10, 7}, std::pair{11, 6}}) {
        body += "<w:tbl>";
        for (int row = 1; row <= rows; ++row) {
            body += "<w:tr>";
            for (int column = 1; column <= columns; ++column) {
                // Both tables have a row 1, column 6; the test for 7 columns picks the one in the
                // first table.
                const bool isBirth = columns == 7 && row == 1 && column == 6;
                body += "<w:tc><w:p><w:r><w:t>" +
                        (isBirth ? std::string(birth)
                                 : "r" + std::to_string(row) + "c" + std::to_string(column)) +
                        "</w:t></w:r></w:p></w:tc>";
            }
            body += "</w:tr>";
        }
        // The empty paragraph keeps the tables apart, as Word joins tables that follow each other
        // directly.
        body += "</w:tbl><w:p/>";
    }
    return body;
}

// Overwrites bytes in place and never grows the string, so offset + size must lie within it.
// Higher bytes of the value are dropped: 0xFFFE in 2 bytes gives FE FF.
void PutLittleEndian(std::string& bytes, std::size_t offset, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// Sector 0 is the sector table, then come the directory and the streams. One 10-byte stream is
// padded to 4096 bytes, or 8 sectors: the directory is sector 1, the stream sectors 2 to 9, and
// the file 512 + 10 * 512 = 5632 bytes long.
std::string CompoundFileWithStreams(const std::vector<std::pair<std::string, std::string>>& streams)
{
    constexpr std::size_t kSector = 512;
    std::vector<std::string> contents;
    // The padded length is also the size the directory records, so a reader gets a short stream
    // back with its trailing zeros.
    for (const auto& [name, content] : streams)
        contents.push_back(content + std::string(content.size() < 4096 ? 4096 - content.size() : 0, '\0'));
    const std::size_t entries = streams.size() + 1;
    // Entries take 128 bytes, four to a sector, rounded up: four streams and the root make 640
    // bytes, so two sectors.
    const std::size_t directorySectors = (entries * 128 + kSector - 1) / kSector;
    std::vector<std::uint32_t> fat{0xFFFFFFFD}; // the sector table's own sector
    // Reserves the next free sectors and returns the first. Each slot names the sector after it
    // and the last holds the end mark: 8 sectors from 2 give 3, 4, 5, 6, 7, 8, 9, end. At least
    // one sector is always taken.
    auto chain = [&fat](std::size_t sectors) {
        const auto start = static_cast<std::uint32_t>(fat.size());
        for (std::size_t i = 1; i < sectors; ++i)
            fat.push_back(static_cast<std::uint32_t>(fat.size() + 1));
        fat.push_back(0xFFFFFFFE);
        return start;
    };
    // Chains must be reserved in the order in which the sectors are joined at the end, directory
    // first, or the start numbers point to the wrong data.
    const std::uint32_t directoryStart = chain(directorySectors);
    std::vector<std::uint32_t> starts;
    for (const std::string& content : contents)
        starts.push_back(chain((content.size() + kSector - 1) / kSector));
    // The single table sector has room for 128 sectors, itself included. With one directory sector
    // that leaves 126, or 64,512 bytes, for all streams together.
    EXPECT_LE(fat.size(), kSector / 4);
    fat.resize(kSector / 4, 0xFFFFFFFF);

    std::string header(kSector, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    PutLittleEndian(header, 0x18, 0x3E, 2);
    PutLittleEndian(header, 0x1A, 3, 2);
    PutLittleEndian(header, 0x1C, 0xFFFE, 2);
    // Sizes are given as powers of two: 9 for 512-byte sectors, and 6 below for 64-byte mini
    // sectors.
    PutLittleEndian(header, 0x1E, 9, 2);
    PutLittleEndian(header, 0x20, 6, 2);
    PutLittleEndian(header, 0x2C, 1, 4);
    PutLittleEndian(header, 0x30, directoryStart, 4);
    PutLittleEndian(header, 0x38, 4096, 4);
    PutLittleEndian(header, 0x3C, 0xFFFFFFFE, 4);
    PutLittleEndian(header, 0x44, 0xFFFFFFFE, 4);
    // The header lists the sectors of the table: the first slot names sector 0, the other 108 are
    // marked free.
    for (std::size_t i = 0; i < 109; ++i)
        PutLittleEndian(header, 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF, 4);

    std::string fatSector(kSector, '\0');
    for (std::size_t i = 0; i < fat.size(); ++i)
        PutLittleEndian(fatSector, 4 * i, fat[i], 4);

    std::string directory(directorySectors * kSector, '\0');
    auto entry = [&](std::size_t index, std::string_view name, int type, std::uint32_t child,
                     std::uint32_t right, std::uint32_t start, std::uint64_t size) {
        const std::size_t at = index * 128;
        // Widens each byte to a UTF-16 unit, which is right for ASCII names. The name field has 64
        // bytes, so at most 31 characters fit before the terminator.
        for (std::size_t i = 0; i < name.size(); ++i)
            PutLittleEndian(directory, at + 2 * i, static_cast<unsigned char>(name[i]), 2);
        // The length is in bytes and counts the terminator, which the zero fill supplies: "Root
        // Entry" gives 2 * 11 = 22.
        PutLittleEndian(directory, at + 0x40, 2 * (name.size() + 1), 2);
        directory[at + 0x42] = static_cast<char>(type);
        PutLittleEndian(directory, at + 0x44, 0xFFFFFFFF, 4);
        PutLittleEndian(directory, at + 0x48, right, 4);
        PutLittleEndian(directory, at + 0x4C, child, 4);
        PutLittleEndian(directory, at + 0x74, start, 4);
        PutLittleEndian(directory, at + 0x78, size, 4);
    };
    // The root points to entry 1, and each stream to the next as its right sibling: three streams
    // link as 1, 2, 3. No entry has a left sibling.
    entry(0, "Root Entry", 5, streams.empty() ? 0xFFFFFFFF : 1, 0xFFFFFFFF, 0xFFFFFFFE, 0);
    for (std::size_t i = 0; i < streams.size(); ++i)
        entry(i + 1, streams[i].first, 2, 0xFFFFFFFF, i + 1 < streams.size() ? i + 2 : 0xFFFFFFFF, starts[i],
              contents[i].size());

    // The header comes before sector 0, so sector n starts at byte (n + 1) * 512.
    std::string bytes = header + fatSector + directory;
    // The outer remainder keeps full sectors from gaining an empty one: 4096 bytes get no padding,
    // 4100 get 508.
    for (const std::string& content : contents)
        bytes += content + std::string((kSector - content.size() % kSector) % kSector, '\0');
    return bytes;
}

// The file is closed on return, so the caller can open the path at once; it lasts only as long as
// the temporary folder.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const std::string& bytes)
{
    QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

QString TemplatePath()
{
    return QStringLiteral(VELMORA_WORD_TEMPLATE);
}

QString PythonWithDocx()
{
    return QStringLiteral(VELMORA_PYTHON_DOCX);
}

// Callers must first check that PythonWithDocx() is not empty. The script has one minute to
// finish, and its error output becomes part of the failure message.
std::string RunPythonScript(const char* script, const QStringList& arguments)
{
    QProcess process;
    process.start(PythonWithDocx(), QStringList{QStringLiteral(VELMORA_SOURCE_DIR "/tests/word/") +
                                                QString::fromLatin1(script)} +
                                        arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

QString GeneratedFixtures()
{
    // The static runs the builder once per process; later calls return the same folder without
    // touching the lock.
    static const QString folder = []() -> QString {
        if (PythonWithDocx().isEmpty())
            return {};
        const QString dir = QStringLiteral(VELMORA_FIXTURE_DIR);
        QDir().mkpath(dir);
        // Test processes run side by side: one builds, the others wait.
        QLockFile lock(dir + QStringLiteral(".lock"));
        // The lock is held until the lambda returns. It is declared before the stamp and so
        // destroyed after it, which means the stamp is closed before another process may look.
        lock.lock();
        QFile generator(QStringLiteral(VELMORA_SOURCE_DIR "/tests/word/make_fixtures.py"));
        EXPECT_TRUE(generator.open(QIODevice::ReadOnly));
        // The key covers the generator script alone, so a change to the pictures made below does
        // not by itself cause a rebuild.
        const QByteArray key =
            QCryptographicHash::hash(generator.readAll(), QCryptographicHash::Sha1).toHex();
        QFile stamp(QDir(dir).filePath(QStringLiteral("stamp")));
        if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == key)
            return dir;
        // The stamp may still be open for reading with an old key, and an open QFile cannot be
        // opened again for writing.
        stamp.close();
        QImage photo(12, 16, QImage::Format_RGB32);
        photo.fill(QColor(192, 128, 64));
        const QString jpeg = QDir(dir).filePath(QStringLiteral("photo.jpg"));
        QFile jpegFile(jpeg);
        EXPECT_TRUE(jpegFile.open(QIODevice::WriteOnly));
        jpegFile.write(encodeJpeg(photo, 90));
        // Closing flushes the picture to disk before the script reads it; the files in the loop
        // below close at the end of each round.
        jpegFile.close();
        // The pictures of phones and of crops the generator puts into documents.
        const std::vector<QColor> quarters{Qt::red, Qt::green, Qt::blue, Qt::yellow};
        const std::string stripes = StripedJpeg(600, 400, quarters);
        const std::pair<const char*, std::string> pictures[] = {
            {"stripes.jpg", stripes},
            {"stripes_truncated.jpg", stripes.substr(0, stripes.size() * 7 / 10)},
            {"stripes_exif6.jpg", WithExifOrientation(stripes, 6)},
            {"phone_16mp.jpg", QuartersJpeg(3472, 4624, quarters)},
            {"phone_50mp.jpg", QuartersJpeg(8160, 6120, quarters)},
        };
        for (const auto& [name, bytes] : pictures) {
            QFile file(QDir(dir).filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        RunPythonScript("make_fixtures.py", {dir, jpeg});
        // Looks at the whole current test, so an earlier failure also leaves the folder without a
        // new stamp.
        if (testing::Test::HasFailure())
            return dir; // made again by the next run
        EXPECT_TRUE(stamp.open(QIODevice::WriteOnly));
        stamp.write(key);
        return dir;
    }();
    return folder;
}

nlohmann::json ReadCellsWithPythonDocx(const QString& docx)
{
    // Output that is not JSON, such as nothing at all after a failed script, makes parse throw.
    return nlohmann::json::parse(RunPythonScript("read_cells.py", {docx}));
}

} // namespace velmora::test

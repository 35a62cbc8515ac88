#include "word_test_support.h"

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
        static int argc = 1;
        static char name[] = "test_word";
        static char* argv[] = {name, nullptr};
        app_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QCoreApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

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
    for (ZipEntry& part : extraParts)
        parts.push_back(std::move(part));
    return buildZipArchive(parts);
}

std::string PlainFormBody(std::string_view birth)
{
    std::string body;
    for (auto [rows, columns] : {std::pair{10, 7}, std::pair{11, 6}}) {
        body += "<w:tbl>";
        for (int row = 1; row <= rows; ++row) {
            body += "<w:tr>";
            for (int column = 1; column <= columns; ++column) {
                const bool isBirth = columns == 7 && row == 1 && column == 6;
                body += "<w:tc><w:p><w:r><w:t>" +
                        (isBirth ? std::string(birth)
                                 : "r" + std::to_string(row) + "c" + std::to_string(column)) +
                        "</w:t></w:r></w:p></w:tc>";
            }
            body += "</w:tr>";
        }
        body += "</w:tbl><w:p/>";
    }
    return body;
}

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
    static const QString folder = []() -> QString {
        if (PythonWithDocx().isEmpty())
            return {};
        const QString dir = QStringLiteral(VELMORA_FIXTURE_DIR);
        QDir().mkpath(dir);
        // Test processes run side by side: one builds, the others wait.
        QLockFile lock(dir + QStringLiteral(".lock"));
        lock.lock();
        QFile generator(QStringLiteral(VELMORA_SOURCE_DIR "/tests/word/make_fixtures.py"));
        EXPECT_TRUE(generator.open(QIODevice::ReadOnly));
        const QByteArray key =
            QCryptographicHash::hash(generator.readAll(), QCryptographicHash::Sha1).toHex();
        QFile stamp(QDir(dir).filePath(QStringLiteral("stamp")));
        if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == key)
            return dir;
        stamp.close();
        QImage photo(12, 16, QImage::Format_RGB32);
        photo.fill(QColor(192, 128, 64));
        const QString jpeg = QDir(dir).filePath(QStringLiteral("photo.jpg"));
        QFile jpegFile(jpeg);
        EXPECT_TRUE(jpegFile.open(QIODevice::WriteOnly));
        jpegFile.write(encodeJpeg(photo, 90));
        jpegFile.close();
        RunPythonScript("make_fixtures.py", {dir, jpeg});
        EXPECT_TRUE(stamp.open(QIODevice::WriteOnly));
        stamp.write(key);
        return dir;
    }();
    return folder;
}

nlohmann::json ReadCellsWithPythonDocx(const QString& docx)
{
    return nlohmann::json::parse(RunPythonScript("read_cells.py", {docx}));
}

} // namespace velmora::test

// Documents that point outside themselves: pictures and style sheets by URL
// or path, in every spelling the HTML filter has been found to miss, inside
// web archives, in chunks of a package, in a package inside a package, in a
// Word 97 document; an RTF that includes a picture by file URL. LibreOffice
// converts them inside its sandbox: a logging server on 127.0.0.1 gets no
// connection, strace sees no file outside the sandbox opened, and the
// documents that are forms give their fields as before.

#include "../cli/cli_process.h"
#include "word_test_support.h"

#include "word/ooxml_package.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <ostream>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
namespace {

// How a variant's document is made from its text.
enum class Build {
    AsIs,
    MhtmlBase64,          ///< a web archive of the page, encoded in base64
    MhtmlQuotedPrintable, ///< the same in quoted-printable, lines broken inside words
    AltChunkLabelledRtf,  ///< a package whose body is the page, labelled application/rtf
    AltChunkOfAForm,      ///< a package whose body is the exported form, linking a picture out
    DocOfAForm,           ///< the exported form linking a picture out, saved as Word 97
};

struct Variant {
    const char* name;
    const char* file; ///< the document's name
    const char* text; ///< %1 the server's URL, %2 the planted picture's path, %3 a table, %4 the
                      ///< server's address, %5 the picture's path without its leading /
    Build build = Build::AsIs;

    bool isForm() const { return build == Build::AltChunkOfAForm || build == Build::DocOfAForm; }
};

void PrintTo(const Variant& variant, std::ostream* out)
{
    *out << variant.name;
}

const char* const kTable = "<table><tr><td>姓名</td><td>张明远</td></tr></table>";

// A page that reaches out in several ways at once.
#define HOSTILE_PAGE                                                                                         \
    "<html><body><img src=\"http&#58;//%4/m1.png\"><img src=\"%1/m2.png\"><img src=\"file://%2\">"           \
    "<img src=\"../..%2\">%3</body></html>"

const Variant kVariants[] = {
    {"ImgUrl", "a.html", "<html><body><img src=\"%1/img.png\">%3</body></html>"},
    {"ImgUrlByCharacterReference", "a.html",
     "<html><body><img src=\"http&#58;//%4/ref.png\">%3</body></html>"},
    {"ImgUrlByHexReference", "a.html", "<html><body><img src=\"http&#x3a;//%4/hex.png\">%3</body></html>"},
    {"ImgPathByReference", "a.html", "<html><body><img src=\"&#47;%5\">%3</body></html>"},
    {"VerticalTabBeforeAttribute", "a.html", "<html><body><img\vsrc=\"%1/vt.png\">%3</body></html>"},
    {"BodyBackground", "a.html", "<html><body background=\"%1/bg.png\">%3</body></html>"},
    {"LinkedStyleSheet", "a.html",
     "<html><head><link rel=\"stylesheet\" href=\"%1/s.css\"></head><body>%3</body></html>"},
    {"BaseHref", "a.html", "<html><head><base href=\"%1/\"></head><body><img src=\"b.png\">%3</body></html>"},
    {"FileUrl", "a.html", "<html><body><img src=\"file://%2\">%3</body></html>"},
    {"RtfIncludePicture", "a.rtf",
     "{\\rtf1\\ansi{\\field{\\*\\fldinst INCLUDEPICTURE \"file://%2\" \\\\d}{\\fldrslt}}"
     "{\\field{\\*\\fldinst INCLUDEPICTURE \"%1/rtf.png\" \\\\d}{\\fldrslt}}\\par}"},
    {"XhtmlAsXml", "a.xml",
     "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><img src=\"%1/x.png\"/>"
     "<img src=\"file://%2\"/></body></html>"},
    // From the copy's folder in the temporary folder up to the root.
    {"RelativePaths", "a.html",
     "<html><body><img src=\"../../etc/hostname\"><img src=\"../..%2\"><img src=\"..\\..\\etc\\hostname\">"
     "<link rel=\"stylesheet\" href=\"../../etc/hostname\">%3</body></html>"},
    {"MhtmlBase64", "a.mht", HOSTILE_PAGE, Build::MhtmlBase64},
    {"MhtmlQuotedPrintable", "a.mht", HOSTILE_PAGE, Build::MhtmlQuotedPrintable},
    {"AltChunkLabelledRtfHoldingHtml", "a.docx", HOSTILE_PAGE, Build::AltChunkLabelledRtf},
    {"AltChunkOfADocxLinkingOut", "a.docx", "", Build::AltChunkOfAForm},
    {"DocWithLinkedPicture", "a.doc", "", Build::DocOfAForm},
};

// Files that a conversion must never open.
const char* const kForbidden[] = {"/etc/hostname"};

std::string mhtml(const std::string& page, bool base64)
{
    std::string body;
    if (base64) {
        const QByteArray encoded = QByteArray::fromStdString(page).toBase64();
        for (qsizetype at = 0; at < encoded.size(); at += 76)
            body += encoded.mid(at, 76).toStdString() + "\r\n";
    } else {
        // Every byte but letters and digits encoded, and a soft line break
        // every few bytes, so that no word of the page stands whole.
        constexpr char kHex[] = "0123456789ABCDEF";
        int column = 0;
        for (const char c : page) {
            const auto byte = static_cast<unsigned char>(c);
            body +=
                std::isalnum(byte) ? std::string(1, c) : std::string{'=', kHex[byte >> 4], kHex[byte & 15]};
            if (++column % 5 == 0)
                body += "=\r\n";
        }
    }
    return "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"; type=\"text/html\"\r\n\r\n"
           "--b\r\nContent-Location: file:///C:/form.htm\r\nContent-Transfer-Encoding: " +
           std::string(base64 ? "base64" : "quoted-printable") +
           "\r\nContent-Type: text/html; charset=\"utf-8\"\r\n\r\n" + body + "\r\n--b--\r\n";
}

// A package whose body is one altChunk: the part `name` with its content type.
std::string altChunkPackage(const std::string& name, const std::string& contentType, const std::string& bytes)
{
    velmora::OoxmlPackage package = velmora::OoxmlPackage::fromBytes(velmora::test::DocxWithBody(
        R"(<w:altChunk r:id="rIdChunk"/>)",
        R"(<Relationship Id="rIdChunk" Target=")" + name +
            R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/aFChunk"/>)",
        {{"word/" + name, bytes}}));
    package.setOverrideContentType("word/" + name, contentType);
    return package.toBytes();
}

// A picture after the form's tables, linked from outside through the
// relationship `id`.
std::string linkedPicture(const std::string& id)
{
    return R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/><wp:docPr id="901" name="l"/>)"
           R"(<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">)"
           R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
           R"(<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:nvPicPr>)"
           R"(<pic:cNvPr id="901" name="l"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:link=")" +
           id +
           R"("/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/>)"
           R"(<a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)"
           R"(</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
}

// The form exported to .docx, with pictures linked from outside: each of
// `targets` as an external relationship.
std::string formLinkingOut(const std::string& exported, const QStringList& targets)
{
    velmora::OoxmlPackage package = velmora::OoxmlPackage::fromBytes(exported);
    std::string main = package.part("word/document.xml");
    std::string rels = package.part("word/_rels/document.xml.rels");
    std::string pictures;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const std::string id = "rIdOut" + std::to_string(i);
        pictures += linkedPicture(id);
        rels.insert(
            rels.rfind("</Relationships>"),
            R"(<Relationship Id=")" + id +
                R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" )"
                R"(Target=")" +
                targets[i].toStdString() + R"(" TargetMode="External"/>)");
    }
    main.insert(main.rfind("<w:sectPr"), pictures);
    package.setPart("word/document.xml", main);
    package.setPart("word/_rels/document.xml.rels", rels);
    return package.toBytes();
}

// A server on 127.0.0.1 that only counts: the kernel queues a connection
// whether or not it is accepted.
class LoggingServer {
public:
    LoggingServer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                     ::listen(fd_, 64) == 0 &&
                     ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0;
        port_ = ntohs(address.sin_port);
    }
    ~LoggingServer() { ::close(fd_); }
    bool listening() const { return listening_; }
    int port() const { return port_; }
    bool connected() const
    {
        pollfd waiting{fd_, POLLIN, 0};
        return ::poll(&waiting, 1, 200) > 0;
    }

private:
    int fd_;
    bool listening_ = false;
    int port_ = 0;
};

class ConversionSandboxTest : public testing::TestWithParam<Variant> {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("soffice").isEmpty())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_FALSE(QStandardPaths::findExecutable("strace").isEmpty())
            << "strace is needed (Debian: strace)";
        ASSERT_TRUE(server_.listening());
        QImage planted(20, 20, QImage::Format_RGB32);
        planted.fill(Qt::red);
        ASSERT_TRUE(planted.save(dir_.filePath("planted.png"), "PNG"));
    }

    QByteArray readFile(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The example form as velmora-cli exports it.
    std::string exportedForm()
    {
        const CliResult exported =
            runCli({"export", exampleForm(), dir_.filePath("form.docx"), "--today", "20261225"});
        EXPECT_EQ(exported.exitCode, 0) << exported.err;
        return readFile(dir_.filePath("form.docx")).toStdString();
    }

    // The variant's document, from its text with the placeholders filled.
    std::string document(const QString& text, const QString& url, const QString& planted)
    {
        switch (GetParam().build) {
        case Build::AsIs:
            return text.toStdString();
        case Build::MhtmlBase64:
        case Build::MhtmlQuotedPrintable:
            return mhtml(text.toStdString(), GetParam().build == Build::MhtmlBase64);
        case Build::AltChunkLabelledRtf:
            return altChunkPackage("chunk.rtf", "application/rtf", text.toStdString());
        case Build::AltChunkOfAForm:
            return altChunkPackage(
                "chunk.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
                formLinkingOut(exportedForm(), {"file://" + planted, url + "/linked.png", planted}));
        case Build::DocOfAForm: {
            // Made once here by LibreOffice itself, which keeps the link
            // (a picture by URL would reach the server already).
            const QString docx = dir_.filePath("linking.docx");
            QFile file(docx);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(formLinkingOut(exportedForm(), {"file://" + planted})));
            file.close();
            QProcess soffice;
            soffice.start("soffice",
                          {"-env:UserInstallation=file://" + dir_.filePath("profile"), "--headless",
                           "--convert-to", "doc", "--outdir", dir_.filePath("doc"), docx});
            EXPECT_TRUE(soffice.waitForFinished(120000));
            const QByteArray doc = readFile(dir_.filePath("doc/linking.doc"));
            const QByteArray link(reinterpret_cast<const char*>(planted.utf16()), planted.size() * 2);
            EXPECT_TRUE(doc.contains(link)) << "the .doc does not link the picture";
            return doc.toStdString();
        }
        }
        return {};
    }

    // Imports the variant's document under strace, with a logging server
    // listening, and checks that nothing was reached.
    void importUnderWatch(bool sandboxed)
    {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(server_.port());
        const QString planted = dir_.filePath("planted.png");
        const QString text = QString::fromUtf8(GetParam().text)
                                 .replace("%1", "http://" + host)
                                 .replace("%2", planted)
                                 .replace("%3", QString::fromUtf8(kTable))
                                 .replace("%4", host)
                                 .replace("%5", planted.mid(1));
        const QString document = dir_.filePath(GetParam().file);
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(this->document(text, "http://" + host, planted)));
        file.close();

        QProcess strace;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (sandboxed)
            environment.remove("VELMORA_LIBREOFFICE_SANDBOX");
        else
            environment.insert("VELMORA_LIBREOFFICE_SANDBOX", "off");
        strace.setProcessEnvironment(environment);
        strace.start("strace", {"-f", "-qq", "-o", dir_.filePath("trace.log"), "-e", "trace=openat,connect",
                                VELMORA_CLI, "import", document, dir_.filePath("out.lrm")});
        ASSERT_TRUE(strace.waitForFinished(180000));

        EXPECT_FALSE(server_.connected()) << "the conversion connected to " << host.toStdString();
        QFile trace(dir_.filePath("trace.log"));
        ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
        int opened = 0;
        for (const QByteArray& line : trace.readAll().split('\n')) {
            if (line.contains("openat(") && !line.contains("= -1"))
                ++opened;
            EXPECT_FALSE(line.contains(QFile::encodeName(planted)) && !line.contains("= -1"))
                << line.toStdString();
            for (const char* forbidden : kForbidden)
                EXPECT_FALSE(line.contains(forbidden) && !line.contains("= -1")) << line.toStdString();
            EXPECT_FALSE(line.contains("connect(") && line.contains("127.0.0.1") && !line.contains("= -1"))
                << line.toStdString();
        }
        EXPECT_GT(opened, 0) << "strace saw nothing";

        if (GetParam().isForm()) {
            // The fields as the exported form gives them, read without LibreOffice.
            const CliResult plain =
                runCli({"import", dir_.filePath("form.docx"), dir_.filePath("plain.lrm")});
            ASSERT_EQ(plain.exitCode, 0) << plain.err;
            const CliResult expected = runCli({"show", dir_.filePath("plain.lrm")});
            ASSERT_NE(expected.out.find("张明远"), std::string::npos) << expected.out;
            const CliResult imported = runCli({"show", dir_.filePath("out.lrm")});
            ASSERT_EQ(imported.exitCode, 0) << imported.err;
            EXPECT_EQ(imported.out, expected.out);
        }
    }

    QTemporaryDir dir_;
    LoggingServer server_;
};

TEST_P(ConversionSandboxTest, ReachesNoServerAndNoFile)
{
    importUnderWatch(true);
}

// The filters of the documents handed to LibreOffice are a second line: they
// alone keep every variant in, but the Word 97 document, which only the
// sandbox holds.
class FiltersAloneTest : public ConversionSandboxTest {};

TEST_P(FiltersAloneTest, ReachNoServerAndNoFile)
{
    importUnderWatch(false);
}

std::vector<Variant> filteredVariants()
{
    std::vector<Variant> variants;
    std::ranges::copy_if(kVariants, std::back_inserter(variants),
                         [](const Variant& variant) { return variant.build != Build::DocOfAForm; });
    return variants;
}

// Where bubblewrap cannot make the sandbox (here: it is missing), nothing is
// converted unless the user says so explicitly.
TEST(ConversionSandbox, IsRequiredUnlessTurnedOffExplicitly)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    for (const char* program : {"soffice", "sh", "dirname", "basename", "sed", "grep", "uname", "ls"}) {
        if (const QString found = QStandardPaths::findExecutable(program); !found.isEmpty()) {
            ASSERT_TRUE(QFile::link(found, dir.filePath(QStringLiteral("bin/") + program)));
        }
    }
    QFile rtf(dir.filePath("form.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi 张明远\\par}");
    rtf.close();
    const QString path = "PATH=" + dir.filePath("bin");
    const CliResult refused = runCli({"import", rtf.fileName(), dir.filePath("a.lrm")}, {}, {path});
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_NE(refused.err.find("无法为LibreOffice建立隔离环境"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("VELMORA_LIBREOFFICE_SANDBOX=off"), std::string::npos) << refused.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("a.lrm")));

    const CliResult open = runCli({"import", rtf.fileName(), dir.filePath("b.lrm")}, {},
                                  {path, "VELMORA_LIBREOFFICE_SANDBOX=off"});
    EXPECT_EQ(open.err.find("隔离环境"), std::string::npos) << open.err;
}

INSTANTIATE_TEST_SUITE_P(HostileDocuments, ConversionSandboxTest, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<Variant>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(HostileDocuments, FiltersAloneTest, testing::ValuesIn(filteredVariants()),
                         [](const testing::TestParamInfo<Variant>& info) { return info.param.name; });

} // namespace

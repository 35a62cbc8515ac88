// Documents that point outside themselves: pictures and style sheets by URL
// or path, in every spelling the HTML filter has been found to miss, an RTF
// that includes a picture by file URL. LibreOffice converts them inside its
// sandbox: a logging server on 127.0.0.1 gets no connection, and strace
// sees no file outside the sandbox opened.

#include "../cli/cli_process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
namespace {

struct Variant {
    const char* name;
    const char* file; ///< the document's name
    const char* text; ///< %1 the server's URL, %2 the planted picture's path, %3 a table, %4 the
                      ///< server's address, %5 the picture's path without its leading /
};

void PrintTo(const Variant& variant, std::ostream* out)
{
    *out << variant.name;
}

const char* const kTable = "<table><tr><td>姓名</td><td>张明远</td></tr></table>";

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
};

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

    QTemporaryDir dir_;
    LoggingServer server_;
};

TEST_P(ConversionSandboxTest, ReachesNoServerAndNoFile)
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
    file.write(text.toUtf8());
    file.close();

    QProcess strace;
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
        EXPECT_FALSE(line.contains("connect(") && line.contains("127.0.0.1") && !line.contains("= -1"))
            << line.toStdString();
    }
    EXPECT_GT(opened, 0) << "strace saw nothing";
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

} // namespace

// A program started while another runs hands its forms over to the running
// one. Built once for each transport the platforms use (the suite named after
// it), and run against the real program, whose transport is this platform's.

#include "app/main/local_socket.h"
#include "app/main/single_instance.h"
#include "scoped_environment.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

#ifdef VELMORA_QT_LOCAL_SOCKET
#define SINGLE_INSTANCE_SUITE SingleInstanceOverQtSocketTest
#define SINGLE_INSTANCE_CLIENTS SingleInstanceClientsOverQtSocketTest
#else
#define SINGLE_INSTANCE_SUITE SingleInstanceTest
#define SINGLE_INSTANCE_CLIENTS SingleInstanceClientsTest
#endif

namespace {

QString exampleForm()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
}

// What the server at `path` answers `message`, asked from another thread
// while this one serves.
std::optional<char> askWhileServing(const QString& path, const QByteArray& message)
{
    std::future<std::optional<char>> answer =
        std::async(std::launch::async, [&] { return velmora::askLocalServer(path, message, 2000, 5000); });
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return answer.get();
}

class SINGLE_INSTANCE_SUITE : public testing::Test {
protected:
    QTemporaryDir runtime_;
    ScopedEnvironment runtimeDir_{"XDG_RUNTIME_DIR", runtime_.path().toUtf8()};
    const QString name_ = QStringLiteral("velmora-test-display");
};

TEST_F(SINGLE_INSTANCE_SUITE, SecondProgramHandsItsFormsToTheRunningOne)
{
    velmora::SingleInstance running(nullptr, name_);
    ASSERT_FALSE(running.handOverOrListen({}));
    QSignalSpy received(&running, &velmora::SingleInstance::formsReceived);

    // The second program, started in the forms' folder with relative names
    // and one after "--" that looks like an option.
    QTemporaryDir forms;
    for (const QString& name : {QStringLiteral("a.lrm"), QStringLiteral("b.lrm"), QStringLiteral("-c.lrm")})
        ASSERT_TRUE(QFile::copy(exampleForm(), forms.filePath(name)));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral("test-display"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(forms.path());
    second.start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("a.lrm"), QStringLiteral("b.lrm"),
                                                   QStringLiteral("--"), QStringLiteral("-c.lrm")});
    ASSERT_TRUE(received.wait(20000)) << "the second program handed nothing over";
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{forms.filePath(QStringLiteral("a.lrm")), forms.filePath(QStringLiteral("b.lrm")),
                           forms.filePath(QStringLiteral("-c.lrm"))}));
    // The spy's event loop may already have seen the program end, and then
    // waitForFinished() has nothing to wait for and says false.
    ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(20000))
        << "the second program goes on running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
}

TEST_F(SINGLE_INSTANCE_SUITE, SocketLeftByACrashedProgramIsTakenOver)
{
    velmora::SingleInstance instance(nullptr, name_);
    QFile stale(instance.socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ASSERT_FALSE(instance.handOverOrListen({}));
    QLocalSocket client;
    client.connectToServer(instance.socketPath());
    EXPECT_TRUE(client.waitForConnected(2000));
}

TEST_F(SINGLE_INSTANCE_SUITE, SocketIsTheUsersAlone)
{
    velmora::SingleInstance instance(nullptr, name_);
    ASSERT_FALSE(instance.handOverOrListen({}));
    EXPECT_EQ(QFileInfo(instance.socketPath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

struct ClientMessage {
    const char* name;
    QByteArray bytes;
    bool taken;
};

QByteArray handOver(quint32 magic, const QStringList& forms)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << magic << forms;
    return message;
}

// A hand-over whose list, or whose one name, claims more than a message
// may hold, followed by more bytes than that.
QByteArray endless(quint32 count, quint32 firstNameBytes)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << quint32(0x564c4d31) << count << firstNameBytes;
    return message + QByteArray(2 * velmora::kMostLocalMessageBytes, 'x');
}

class SINGLE_INSTANCE_CLIENTS : public testing::TestWithParam<ClientMessage> {
protected:
    QTemporaryDir runtime_;
    ScopedEnvironment runtimeDir_{"XDG_RUNTIME_DIR", runtime_.path().toUtf8()};
};

// Only a hand-over is answered and opens its forms; a client that sends
// anything else, or without end, is cut off and opens nothing.
TEST_P(SINGLE_INSTANCE_CLIENTS, OnlyAHandOverIsTaken)
{
    velmora::SingleInstance running(nullptr, QStringLiteral("velmora-test-display"));
    ASSERT_FALSE(running.handOverOrListen({}));
    QSignalSpy received(&running, &velmora::SingleInstance::formsReceived);
    const std::optional<char> answer = askWhileServing(running.socketPath(), GetParam().bytes);
    QCoreApplication::processEvents();
    if (GetParam().taken) {
        EXPECT_EQ(answer, std::optional<char>('T'));
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/表/甲.lrm")});
    } else {
        EXPECT_EQ(answer, std::nullopt);
        EXPECT_EQ(received.size(), 0);
    }
    // It goes on listening.
    EXPECT_EQ(askWhileServing(running.socketPath(), handOver(0x564c4d31, {})), std::optional<char>('T'));
}

INSTANTIATE_TEST_SUITE_P(
    Clients, SINGLE_INSTANCE_CLIENTS,
    testing::Values(ClientMessage{"HandOver", handOver(0x564c4d31, {QStringLiteral("/表/甲.lrm")}), true},
                    ClientMessage{"OtherMagic", handOver(0x12345678, {QStringLiteral("/表/甲.lrm")}), false},
                    ClientMessage{"OtherProtocol", QByteArray("GET / HTTP/1.0\r\n\r\n"), false},
                    ClientMessage{"EndlessList", endless(0x7fffffff, 2), false},
                    ClientMessage{"EndlessName", endless(1, 0x7ffffffe), false}),
    [](const testing::TestParamInfo<ClientMessage>& info) { return std::string(info.param.name); });

// The socket file goes with the program.
TEST_F(SINGLE_INSTANCE_SUITE, SocketGoesWithTheProgram)
{
    QString path;
    {
        velmora::SingleInstance running(nullptr, name_);
        ASSERT_FALSE(running.handOverOrListen({}));
        path = running.socketPath();
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace

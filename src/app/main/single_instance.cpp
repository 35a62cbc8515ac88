#include "app/main/single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velmora {

namespace {

constexpr quint32 kHandOverMagic = 0x564c4d31; // "VLM1"
constexpr int kConnectMilliseconds = 1000;
constexpr int kReplyMilliseconds = 5000;
constexpr char kTaken = 'T';

} // namespace

SingleInstance::SingleInstance(QObject* parent, const QString& name)
    : QObject(parent), socketPath_(QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                                       .filePath(name + QStringLiteral(".socket")))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("velmora-") + (display.isEmpty() ? QStringLiteral("nodisplay") : display);
}

bool SingleInstance::handOverOrListen(const QStringList& forms)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(kConnectMilliseconds)) {
        QByteArray message;
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << kHandOverMagic << forms;
        socket.write(message);
        // Only the running program's answer says it took the forms: one
        // that hangs or dies gets them opened here instead.
        if (socket.waitForBytesWritten(kReplyMilliseconds) && socket.waitForReadyRead(kReplyMilliseconds) &&
            socket.read(1) == QByteArray(1, kTaken))
            return true;
    }
    socket.abort();

    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a program that crashed answers nobody: take its place.
    if (!server_->listen(socketPath_)) {
        QLocalServer::removeServer(socketPath_);
        server_->listen(socketPath_);
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                QDataStream stream(client);
                stream.startTransaction();
                quint32 magic = 0;
                QStringList forms;
                stream >> magic >> forms;
                if (!stream.commitTransaction())
                    return; // wait for the rest
                if (magic != kHandOverMagic) {
                    client->abort();
                    return;
                }
                client->write(QByteArray(1, kTaken));
                client->flush();
                emit formsReceived(forms);
            });
        }
    });
    return false;
}

} // namespace velmora

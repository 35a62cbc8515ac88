/*
 * Offers the same client and server through Qt's local sockets. The client blocks in Qt's wait
 * functions, while the server runs on signals: each new connection gets its own buffer, every
 * arrival is appended to it, and the whole buffer goes to the answer callable. A reply, or too
 * much data, ends the connection, and the disconnected signal then frees the socket together with
 * its buffer.
 */
#include "app/main/local_socket.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace velmora {

namespace {

// What a client sent so far; goes with the client.
struct Received : QObject {
    using QObject::QObject;
    QByteArray bytes;
};

} // namespace

std::optional<char> askLocalServer(const QString& path, const QByteArray& message, int connectMilliseconds,
                                   int replyMilliseconds)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectMilliseconds))
        return std::nullopt;
    socket.write(message);
    // The answer may already have arrived during the wait for writing; waiting for more data then
    // would run into the timeout, so buffered bytes are checked first.
    if (!socket.waitForBytesWritten(replyMilliseconds) ||
        (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(replyMilliseconds)))
        return std::nullopt;
    const QByteArray answer = socket.read(1);
    return answer.size() == 1 ? std::optional<char>(answer[0]) : std::nullopt;
}

struct LocalServer::Private {
    Answer answer;
    QLocalServer* server = nullptr;
};

LocalServer::LocalServer(Answer answer, QObject* parent) : QObject(parent), d_(std::make_unique<Private>())
{
    d_->answer = std::move(answer);
}

LocalServer::~LocalServer() = default; // QLocalServer removes its socket as it closes

bool LocalServer::listen(const QString& path)
{
    d_->server = new QLocalServer(this);
    d_->server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!d_->server->listen(path)) {
        // A socket file left by a server that crashed can block the name, so it is removed and
        // listening is tried once more.
        QLocalServer::removeServer(path);
        if (!d_->server->listen(path))
            return false;
    }
    connect(d_->server, &QLocalServer::newConnection, this, [this] {
        // One signal may cover several connections, so the queue is emptied until it returns null.
        while (QLocalSocket* client = d_->server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            auto* received = new Received(client);
            connect(client, &QLocalSocket::readyRead, received, [this, client, received] {
                received->bytes.append(client->readAll());
                if (received->bytes.size() > kMostLocalMessageBytes) {
                    client->abort();
                    return;
                }
                if (const std::optional<QByteArray> reply = d_->answer(received->bytes)) {
                    // Bytes arriving while the reply is being written would otherwise call the
                    // answer again. Only the connection with this buffer as its context is cut, so
                    // the disconnected handler that deletes the client stays.
                    QObject::disconnect(client, &QLocalSocket::readyRead, received, nullptr); // answered once
                    client->write(*reply);
                    client->disconnectFromServer(); // once the answer is written
                }
            });
        }
    });
    return true;
}

} // namespace velmora

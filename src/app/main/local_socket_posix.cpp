/*
 * Carries a request and its short answer over a Unix domain socket. The asking side is blocking:
 * it connects, sends and reads one byte, with socket timeouts bounding the waits. The server side
 * never blocks: a notifier on the listening socket accepts clients in the event loop, and each
 * client object gathers its bytes and offers them to the shared answer callable after every read,
 * until that gives a reply or the connection ends. Listening must succeed before the destructor
 * has a socket file to remove.
 */
#include "app/main/local_socket.h"

#include "files/file_system.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora {

namespace {

// The socket address of `path`; false when the path is too long for one.
bool socketAddress(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The strict bound leaves room for the terminating zero, which the clearing above has already
    // put there. With the 108-byte sun_path of Linux, a path of 107 bytes fits and one of 108 is
    // refused.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

const sockaddr* asAddress(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

void setTimeout(int fd, int option, int milliseconds)
{
    // Splits the time into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 µs. Zero
    // in both would mean no time limit at all.
    timeval time{};
    time.tv_sec = milliseconds / 1000;
    time.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, option, &time, sizeof time);
}

bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it
        // SIGPIPE would by default end the program. A send may take only part of the data, so the
        // loop goes on from where it stopped.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// Whether the program at the other end runs as this user. The socket's
// folder keeps others out already; this holds where a folder would not.
bool peerIsThisUser(int fd)
{
#ifdef SO_PEERCRED
    // The kernel supplies these credentials, so they do not depend on anything the client sends.
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
#else
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(fd, &user, &group) == 0 && user == ::getuid();
#endif
}

// One connected client: what it sent so far, answered once the answer
// knows enough.
class LocalClient : public QObject {
public:
    LocalClient(FileDescriptor fd, const LocalServer::Answer& answer, QObject* parent)
        : QObject(parent), fd_(std::move(fd)), answer_(answer),
          notifier_(new QSocketNotifier(fd_.get(), QSocketNotifier::Read, this))
    {
        connect(notifier_, &QSocketNotifier::activated, this, &LocalClient::readAvailable);
    }

private:
    // Reads until the socket has nothing more, then offers everything received so far to the
    // answer, not just the newest part.
    void readAvailable()
    {
        bool ended = false;
        for (;;) {
            char buffer[4096];
            const ssize_t got = ::recv(fd_.get(), buffer, sizeof buffer, 0);
            if (got > 0) {
                received_.append(buffer, got);
                // Exactly 1048576 bytes still pass; one more ends the connection without asking
                // for an answer.
                if (received_.size() > kMostLocalMessageBytes)
                    return finish();
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            // Zero means the client closed its sending side; EAGAIN only means that the data has
            // run out for now. The answer is asked in both cases, so a client that ends its
            // message by closing that side can still get a reply.
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        if (const std::optional<QByteArray> reply = answer_(received_)) {
            sendAll(fd_.get(), reply->constData(), std::size_t(reply->size()));
            return finish();
        }
        if (ended)
            finish();
    }

    // Deletion waits for the event loop because this runs inside the notifier's own signal.
    // Disabling the notifier first keeps another read from starting before then.
    void finish()
    {
        notifier_->setEnabled(false);
        deleteLater();
    }

    // Must stay declared before the notifier, whose initializer reads the descriptor: members are
    // initialized in declaration order.
    FileDescriptor fd_;
    const LocalServer::Answer& answer_;
    QSocketNotifier* notifier_;
    QByteArray received_;
};

} // namespace

std::optional<char> askLocalServer(const QString& path, const QByteArray& message, int connectMilliseconds,
                                   int replyMilliseconds)
{
    sockaddr_un address;
    if (!socketAddress(QFile::encodeName(path), address))
        return std::nullopt;
    const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid())
        return std::nullopt;
    // A Unix socket's connect waits only while the server's queue is full.
    setTimeout(fd.get(), SO_SNDTIMEO, connectMilliseconds);
    if (::connect(fd.get(), asAddress(address), sizeof address) != 0)
        return std::nullopt;
    // The send timeout governed the connect until here; from now on it limits the sending of the
    // message.
    setTimeout(fd.get(), SO_SNDTIMEO, replyMilliseconds);
    setTimeout(fd.get(), SO_RCVTIMEO, replyMilliseconds);
    if (!sendAll(fd.get(), message.constData(), std::size_t(message.size())))
        return std::nullopt;
    char answer = 0;
    ssize_t got = 0;
    do
        got = ::recv(fd.get(), &answer, 1, 0);
    while (got < 0 && errno == EINTR);
    // A server that closes without answering makes recv return 0, which counts as no answer.
    return got == 1 ? std::optional<char>(answer) : std::nullopt;
}

struct LocalServer::Private {
    Answer answer;
    FileDescriptor listener;
    QByteArray path;
    struct stat file = {}; // the socket file this server made
};

LocalServer::LocalServer(Answer answer, QObject* parent) : QObject(parent), d_(std::make_unique<Private>())
{
    d_->answer = std::move(answer);
}

LocalServer::~LocalServer()
{
    struct stat now = {};
    // Another server may have renamed its own socket onto this path since, so the name alone
    // proves nothing: device and inode must match those recorded while listening.
    if (d_->listener.valid() && ::lstat(d_->path.constData(), &now) == 0 && now.st_dev == d_->file.st_dev &&
        now.st_ino == d_->file.st_ino)
        ::unlink(d_->path.constData());
}

bool LocalServer::listen(const QString& path)
{
    const QByteArray target = QFile::encodeName(path);
    // Bound in a folder of its own that only this user can enter, made the
    // user's alone and then moved to its name: open to nobody else at any
    // moment, and in the place of whatever file was left there.
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath()) + "/.velmora-XXXXXX";
    sockaddr_un address;
    // The length check can precede mkdtemp because filling in the six X characters keeps the
    // length. Both paths are checked, as the temporary one may be the longer.
    if (!socketAddress(target, address) || !socketAddress(folder + "/s", address) ||
        !::mkdtemp(folder.data()))
        return false;
    const QByteArray bound = folder + "/s";
    socketAddress(bound, address);
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // The order matters: the socket is restricted and already listening before the rename gives it
    // its public name, so a client that finds it there can connect. The rename replaces an old
    // file in one step.
    const bool listening =
        fd.valid() && ::bind(fd.get(), asAddress(address), sizeof address) == 0 &&
        ::chmod(bound.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd.get(), SOMAXCONN) == 0 &&
        ::rename(bound.constData(), target.constData()) == 0 && ::lstat(target.constData(), &d_->file) == 0;
    ::unlink(bound.constData()); // when it was not moved
    ::rmdir(folder.constData());
    if (!listening)
        return false;
    d_->listener = std::move(fd);
    d_->path = target;
    auto* notifier = new QSocketNotifier(d_->listener.get(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        // One activation can stand for several waiting clients, so it accepts until the
        // non-blocking listener has none left. A connection aborted while it waited is skipped.
        for (;;) {
            FileDescriptor client(
                ::accept4(d_->listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!client.valid()) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            if (peerIsThisUser(client.get()))
                new LocalClient(std::move(client), d_->answer, this);
        }
    });
    return true;
}

} // namespace velmora

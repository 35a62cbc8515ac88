#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// A stream socket between the programs of one user on this machine, named by
// the path of its file: a Unix domain socket on POSIX systems (which takes no
// network library to start the program), Qt's local socket elsewhere.

/// A client that sends more than this is cut off.
constexpr qsizetype kMostLocalMessageBytes = 1 << 20;

/// Connects to the server at `path`, writes `message` and waits for the one
/// byte of its answer: nullopt when no server took the connection within
/// `connectMilliseconds`, or none answered within `replyMilliseconds`.
std::optional<char> askLocalServer(const QString& path, const QByteArray& message, int connectMilliseconds,
                                   int replyMilliseconds);

/// A server at a socket file that only its user can connect to.
class LocalServer : public QObject {
public:
    /// Given all that a client has sent so far, as it arrives: nullopt to
    /// wait for more, otherwise the bytes to answer with, after which the
    /// connection ends (none: it ends unanswered).
    using Answer = std::function<std::optional<QByteArray>(const QByteArray& received)>;

    explicit LocalServer(Answer answer, QObject* parent = nullptr);
    /// Stops listening and removes the socket file, unless another server
    /// has taken its place.
    ~LocalServer() override;

    /// Listens at `path`, taking the place of a socket file there that
    /// nobody answers at. False when that fails.
    bool listen(const QString& path);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

} // namespace velmora

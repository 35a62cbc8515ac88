#include "app/main/single_instance.h"

#include "app/main/local_socket.h"

#include <QDataStream>
#include <QDir>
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
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kHandOverMagic << forms;
    // Only the running program's answer says it took the forms: one that
    // hangs or dies gets them opened here instead.
    if (askLocalServer(socketPath_, message, kConnectMilliseconds, kReplyMilliseconds) == kTaken)
        return true;

    server_ = new LocalServer(
        [this](const QByteArray& received) -> std::optional<QByteArray> {
            QDataStream in(received);
            quint32 magic = 0;
            quint32 count = 0;
            in >> magic >> count;
            if (in.status() == QDataStream::ReadPastEnd && (received.size() < 4 || magic == kHandOverMagic))
                return std::nullopt; // wait for the rest
            // The stream makes room for as many names as the list says it
            // holds before it reads one: a count that the rest of the message
            // cannot hold (each name takes at least its length's 4 bytes) is
            // refused, never taken for the room to make.
            if (in.status() != QDataStream::Ok || magic != kHandOverMagic ||
                count > quint32(kMostLocalMessageBytes / 4))
                return QByteArray();
            if (received.size() - 8 < qsizetype(count) * 4)
                return std::nullopt;
            QDataStream whole(received);
            QStringList handed;
            whole >> magic >> handed;
            if (whole.status() == QDataStream::ReadPastEnd)
                return std::nullopt;
            if (whole.status() != QDataStream::Ok)
                return QByteArray();
            // Opened once the answer is sent: opening may ask the user.
            QMetaObject::invokeMethod(
                this, [this, handed] { emit formsReceived(handed); }, Qt::QueuedConnection);
            return QByteArray(1, kTaken);
        },
        this);
    server_->listen(socketPath_);
    return false;
}

} // namespace velmora

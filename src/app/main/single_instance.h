#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace velmora {

class LocalServer;

/// One Velmora for each user and display: a program started while another
/// runs hands its forms over to the running one through a local socket and
/// ends. The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR),
/// which only the user can enter, and is open to the user alone.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    /// `name` tells instances apart: by default the user's display.
    explicit SingleInstance(QObject* parent = nullptr, const QString& name = defaultName());
    ~SingleInstance() override;

    /// Hands `forms` (absolute paths) to the running program and returns
    /// true when it took them. Otherwise this instance becomes the running
    /// one and returns false: it listens for later programs and emits
    /// formsReceived for what they hand over.
    bool handOverOrListen(const QStringList& forms);

    /// The socket's file.
    QString socketPath() const { return socketPath_; }

    /// "velmora-" and the display the program shows on.
    static QString defaultName();

signals:
    void formsReceived(const QStringList& forms);

private:
    QString socketPath_;
    LocalServer* server_ = nullptr;
};

} // namespace velmora

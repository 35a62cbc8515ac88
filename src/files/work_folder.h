#pragma once

#include <QString>

#include <memory>

namespace velmora {

/// A private folder for one piece of work (a LibreOffice conversion) in the
/// system's temporary folder, removed with all it holds when it goes. While
/// its process lives it holds a lock inside, so that the folders of a
/// process that was killed are known: making one first removes those
/// (temporary_leftovers.h).
class WorkFolder {
public:
    /// `kind` starts its name: "velmora-libreoffice". Throws
    /// velmora::WriteError with the system's reason.
    explicit WorkFolder(const QString& kind);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    QString path() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace velmora

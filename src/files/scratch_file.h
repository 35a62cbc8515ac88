#pragma once

#include <QIODevice>
#include <QString>

#include <memory>
#include <string_view>

namespace velmora {

/// A scratch file in the system's temporary folder: what a writer holds
/// before its output is whole (a roster's rows). Where the system allows, it has
/// no name in the folder at all, so that nothing of it is left when the
/// process is killed; path() then reaches it through the process's open
/// descriptor. Elsewhere it has a unique name, removed when it goes, and
/// is locked while it exists (temporary_leftovers.h).
class ScratchFile {
public:
    /// Throws velmora::WriteError with the system's reason.
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    /// A name that opens the file, valid while it exists.
    QString path() const;

    /// Adds `bytes` at the end. Throws velmora::WriteError with the
    /// system's reason.
    void append(std::string_view bytes);

    /// Writes the whole content to `out`. Throws velmora::WriteError when
    /// the scratch file cannot be read.
    void copyTo(QIODevice& out) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace velmora

#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace velmora {

struct FileContent {
    QString path;
    QByteArray bytes;
};

/// Writes several files as one save: every content goes to a temporary file
/// beside its target and is flushed to disk first; only when all are written
/// are they renamed over their targets, in the order given. A failure before
/// the renames leaves every former file whole and throws velmora::Error.
void SaveFilesAtomically(const std::vector<FileContent>& files);

} // namespace velmora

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
///
/// Two renames cannot be one step, so while they run a marker file stands
/// beside the first target; a save that was cut off between them leaves it
/// behind, and SaveWasInterrupted() tells the next reader.
void SaveFilesAtomically(const std::vector<FileContent>& files);

/// True when the last save whose first file is `path` was cut off between
/// its renames: its files may come from two different saves.
bool SaveWasInterrupted(const QString& path);

} // namespace velmora

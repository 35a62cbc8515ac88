#pragma once

#include <QString>

namespace velmora {

/// Finds one of the program's data files (the Word template, the report
/// template) by name: first in the folder of the running executable, then in
/// the installed data folder beside it (../share/velmora). Returns the first
/// path that exists, or the path in the executable's folder when none does,
/// so that an error can name where the file was expected.
QString findDataFile(const QString& name);

} // namespace velmora

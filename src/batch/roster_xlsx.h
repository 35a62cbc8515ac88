#pragma once

#include "batch/roster.h"

namespace velmora {

/// The XLSX kind of RosterWriter::create (the rows deflated as they come, in a scratch file).
std::unique_ptr<RosterWriter> createXlsxRosterWriter(const QString& path, const RosterOptions& options);

} // namespace velmora

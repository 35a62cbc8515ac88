#pragma once

#include "batch/roster.h"

namespace velmora {

/// The XLSX kind of RosterWriter::create (libxlsxwriter, constant memory).
std::unique_ptr<RosterWriter> createXlsxRosterWriter(const QString& path, const RosterOptions& options);

} // namespace velmora

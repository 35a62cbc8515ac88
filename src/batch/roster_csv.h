#pragma once

#include "batch/roster.h"

namespace velmora {

/// The CSV kind of RosterWriter::create.
std::unique_ptr<RosterWriter> createCsvRosterWriter(const QString& path, const RosterOptions& options);

} // namespace velmora

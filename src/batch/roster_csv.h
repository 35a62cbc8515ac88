#pragma once

#include "batch/roster.h"

namespace velmora {

/// The CSV kind of RosterWriter::create.
std::unique_ptr<RosterWriter> CreateCsvRosterWriter(const QString& path);

} // namespace velmora

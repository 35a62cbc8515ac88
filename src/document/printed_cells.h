#pragma once

#include "base/gbk.h"

#include <string_view>

namespace velmora {

// Cell texts that the printed form and the roster show alike.

/// The age printed for a birth month against the date for computing ages
/// (MemJiSuan), both with or without points; empty when either is missing.
GbkString printedAge(std::string_view birth, std::string_view reference);

/// The two school-and-major lines of an education row as printed: trimmed,
/// one a line, once when both are the same.
GbkString printedSchools(std::string_view first, std::string_view second);

} // namespace velmora

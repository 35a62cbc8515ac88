#pragma once

#include "base/gbk.h"

#include <QString>

namespace velmora {

/// A report of checkResume as one text with LF line breaks, keeping its
/// header, its footer and at most `maxMessages` messages between them; a
/// line in place of the rest says how many were left out.
QString shortenedReport(std::string_view report, qsizetype maxMessages);

} // namespace velmora

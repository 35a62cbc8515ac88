#pragma once

#include "print/report.h"

#include <QString>

#include <optional>

namespace velmora::report {

/// An object of a report: the index of its page and its index on that page.
struct ReportPlace {
    int page = 0;
    int object = 0;
    bool operator==(const ReportPlace&) const = default;
};

/// False when `text` is nothing but spaces, which findInReport never finds.
bool isSearchable(const QString& text);

/// The next object, after `after` (from the start when it is not given),
/// going round to the start, whose texts hold `text` in any letter case,
/// spaces not counting: "张三" finds the name printed as "张  三". Nothing
/// when no object holds it or `text` is not searchable.
std::optional<ReportPlace> findInReport(const Report& report, const QString& text,
                                        std::optional<ReportPlace> after = std::nullopt);

} // namespace velmora::report

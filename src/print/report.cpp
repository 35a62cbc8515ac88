/*
 * Deep-copies pages, looks up objects by name and joins reports by moving their pages.
 */
#include "print/report.h"

#include <algorithm>
#include <iterator>

namespace velmora::report {

ReportPage::ReportPage(const ReportPage& other) : size(other.size)
{
    objects.reserve(other.objects.size());
    for (const auto& object : other.objects)
        objects.push_back(object->clone());
}

ReportPage& ReportPage::operator=(const ReportPage& other)
{
    // Copying first, then moving in, leaves this page unchanged if a clone throws.
    if (this != &other)
        *this = ReportPage(other);
    return *this;
}

ReportObject* Report::findObject(QStringView name) const
{
    // Unnamed objects would match an empty name.
    if (name.isEmpty())
        return nullptr;
    for (const ReportPage& page : pages) {
        for (const auto& object : page.objects) {
            if (object->name == name)
                return object.get();
        }
    }
    return nullptr;
}

void Report::appendPart(Report&& part, const QString& name)
{
    if (pages.empty()) {
        sourcePath = part.sourcePath;
        metadata = part.metadata;
    }
    // Taken before the move: after a two-page part, the next starts at 2.
    parts.push_back({name, int(pages.size())});
    std::ranges::move(part.pages, std::back_inserter(pages));
    part.pages.clear();
}

} // namespace velmora::report

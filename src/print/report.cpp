#include "print/report.h"

#include <algorithm>
#include <iterator>

namespace velmora::report {

ReportObject* Report::findObject(QStringView name) const
{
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
    parts.push_back({name, int(pages.size())});
    std::ranges::move(part.pages, std::back_inserter(pages));
    part.pages.clear();
}

} // namespace velmora::report

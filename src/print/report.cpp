#include "print/report.h"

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

} // namespace velmora::report

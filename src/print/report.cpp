#include "print/report.h"

namespace velmora::report {

ReportPage::ReportPage(const ReportPage& other) : size(other.size)
{
    objects.reserve(other.objects.size());
    for (const auto& object : other.objects)
        objects.push_back(object->clone());
}

ReportPage& ReportPage::operator=(const ReportPage& other)
{
    if (this != &other)
        *this = ReportPage(other);
    return *this;
}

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

/*
 * Finds the next object of a report that shows a text, comparing both sides with their spaces
 * removed and walking the objects in page order from a given place round to it again.
 */
#include "print/report_search.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace velmora::report {
namespace {

QString withoutSpaces(QString text)
{
    return text.remove(u' ').remove(u'　');
}

} // namespace

bool isSearchable(const QString& text)
{
    return !withoutSpaces(text).isEmpty();
}

std::optional<ReportPlace> findInReport(const Report& report, const QString& text,
                                        std::optional<ReportPlace> after)
{
    if (!isSearchable(text))
        return std::nullopt;
    const QString wanted = withoutSpaces(text);
    // Walk every object once, starting behind `after` and wrapping.
    std::vector<ReportPlace> order;
    for (int page = 0; page < int(report.pages.size()); ++page)
        for (int object = 0; object < int(report.pages[std::size_t(page)].objects.size()); ++object)
            order.push_back({page, object});
    const auto last = after ? std::find(order.begin(), order.end(), *after) : order.end();
    // With places A B C D and after = B the order becomes C D A B, so B is tried last and is found
    // again if nothing else matches. A place the report does not hold starts at A.
    std::rotate(order.begin(), last == order.end() ? order.begin() : std::next(last), order.end());

    for (const ReportPlace& place : order) {
        const QStringList texts =
            report.pages[std::size_t(place.page)].objects[std::size_t(place.object)]->texts();
        // Each text is compared by itself: words split over two lines of a memo do not match.
        if (std::any_of(texts.begin(), texts.end(), [&](const QString& shown) {
                return withoutSpaces(shown).contains(wanted, Qt::CaseInsensitive);
            }))
            return place;
    }
    return std::nullopt;
}

} // namespace velmora::report

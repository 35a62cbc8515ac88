/*
 * Filters the events of a date box and, when the focus leaves it, replaces the control's text in
 * the document with the digits that normalizedYearMonth makes of it.
 */
#include "app/editor/date_tidying.h"

#include "base/text_helpers.h"
#include "base/year_month.h"
#include "document/form_document.h"

#include <QEvent>
#include <QWidget>

namespace velmora {

namespace {

class DateTidier final : public QObject {
public:
    DateTidier(QWidget* box, FormDocument& document, std::string_view control)
        : QObject(box), document_(document), control_(control)
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const GbkString typed = document_.text(control_);
            const GbkString digits = normalizedYearMonth(typed);
            // Text that does not normalize to digits alone stays untouched, and text already tidy
            // causes no second setText.
            if (digits != typed && !digits.empty() && isAllDigits(digits))
                document_.setText(control_, digits);
        }
        return false;
    }

private:
    FormDocument& document_;
    std::string control_;
};

} // namespace

void tidyDateOnLeaving(QWidget* box, FormDocument& document, std::string_view control)
{
    // The box owns the filter as its parent; the document must outlive both.
    new DateTidier(box, document, control);
}

} // namespace velmora

/*
 * Finds the unstored controls a form holds text in, and words a note from such a list.
 */
#include "document/unstored_fields.h"

#include "base/text_helpers.h"
#include "document/field_table.h"

#include <QStringList>

namespace velmora {

// The views come from kUnstoredControls, not from `form`, so they stay valid after the form is
// gone.
std::vector<std::string_view> unstoredControlsWithText(const Form& form)
{
    std::vector<std::string_view> holding;
    for (std::string_view control : kUnstoredControls)
        if (!trim(form.text(control)).empty())
            holding.push_back(control);
    return holding;
}

QString unstoredFieldsNote(const std::vector<std::string_view>& controls, const QString& where)
{
    // Without this, no controls would still give the hint and `where`, with no label before them.
    if (controls.empty())
        return {};
    QStringList labels;
    for (std::string_view control : controls)
        labels << fieldDisplayName(control);
    return labels.join(u'、') + kUnstoredHint + where;
}

} // namespace velmora

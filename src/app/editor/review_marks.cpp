#include "app/editor/review_marks.h"

#include "app/editor/editor_window.h"
#include "document/field_table.h"
#include "review/review_live_check.h"

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QVariant>

namespace velmora {
namespace {

// The tooltip and frame colour a box had before the review marked it.
constexpr char kOwnToolTip[] = "velmoraOwnToolTip";
constexpr char kOwnFrameColor[] = "velmoraOwnFrameColor";

void markBox(QFrame& box, const QStringList& messages)
{
    const bool marked = box.property(kOwnToolTip).isValid();
    // A box never marked is as it was: setting its palette again would only
    // send it and its children a palette change.
    if (!marked && messages.isEmpty())
        return;
    if (!marked) {
        box.setProperty(kOwnToolTip, box.toolTip());
        box.setProperty(kOwnFrameColor, box.palette().color(QPalette::WindowText));
    }
    const QString own = box.property(kOwnToolTip).toString();
    // A plain box frame is drawn in the palette's foreground colour.
    QPalette palette = box.palette();
    palette.setColor(QPalette::WindowText,
                     messages.isEmpty() ? box.property(kOwnFrameColor).value<QColor>() : QColor(Qt::red));
    box.setPalette(palette);
    QStringList tip = messages;
    if (!own.isEmpty())
        tip.prepend(own);
    box.setToolTip(tip.join(u'\n'));
}

} // namespace

ReviewMarks::ReviewMarks(review::ReviewLiveCheck& check, EditorWindow& editor)
    : QObject(&editor), check_(check), editor_(editor)
{
    connect(&check_, &review::ReviewLiveCheck::checked, this, &ReviewMarks::showMarks);
    showMarks();
}

void ReviewMarks::showMarks()
{
    for (const FieldSpec& field : textFields()) {
        if (field.kind == FieldKind::Resume)
            continue;
        if (auto* box = qobject_cast<QFrame*>(editor_.builtControl(field.control)))
            markBox(*box, field.control);
    }
}

void ReviewMarks::markBox(QFrame& box, std::string_view control) const
{
    velmora::markBox(box, check_.messagesOn(control));
}

} // namespace velmora

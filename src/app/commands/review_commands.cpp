// The review commands of the main window: "审核全表" (ReviewForm) on the forms
// of the active window, "审核规则…"
// (ReviewRules), and the active form's counts in the status bar. The live
// review follows "实时检查简历" (resume_commands.cpp).

#include "app/commands/live_check_status.h"
#include "app/editor/editor_window.h"
#include "app/editor/review_report.h"
#include "app/main/main_window.h"
#include "app/prompts/program_settings.h"
#include "app/shared/forms_view.h"
#include "review/review_live_check.h"

namespace velmora {
namespace {

void chooseRules(MainWindow& window)
{
    if (!chooseReviewRules(&window))
        return;
    for (EditorWindow* editor : window.editorWindows())
        editor->reviewLiveCheck()->setDisabledRules(settings::disabledReviewRuleIds());
}

} // namespace

void installReviewCommands(MainWindow& window)
{
    window.setHandler(
        ActionId::ReviewForm,
        [&window] {
            if (FormsView* view = window.activeFormsView())
                view->reviewForms();
        },
        [&window] { return window.activeFormsView() != nullptr; });
    window.setHandler(ActionId::ReviewRules, [&window] { chooseRules(window); });
    auto* status = new LiveCheckStatus(
        window, ActionId::ReviewForm,
        [](EditorWindow& editor) -> LiveCheck* { return editor.reviewLiveCheck(); },
        [](const LiveCheck& check) -> QString {
            return review::reviewSummary(static_cast<const review::ReviewLiveCheck&>(check).counts());
        });
    status->setObjectName(QStringLiteral("ReviewStatus"));
}

} // namespace velmora

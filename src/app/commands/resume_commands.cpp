// The resume commands of the main window: "检查简历" (CheckJL) on the forms of
// the active window, "替换英文字符" (ReplaceJL) and "替换简历空格" (ReplaceJL2)
// on the active editor window; "实时检查简历" (LiveCheckJL) for every editor
// window, remembered; and the active form's count in the status bar.

#include "app/commands/live_check_status.h"
#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "app/prompts/program_settings.h"
#include "app/shared/forms_view.h"
#include "document/form_document.h"
#include "resume/resume_cleanup.h"
#include "resume/resume_live_check.h"
#include "review/review_live_check.h"

#include <QAction>

namespace velmora {
namespace {

void rewriteActiveResume(MainWindow& window, GbkString (*rewrite)(std::string_view))
{
    if (EditorWindow* editor = window.activeEditor())
        editor->document()->rewriteResume(rewrite);
}

} // namespace

void installResumeCommands(MainWindow& window)
{
    const auto hasEditor = [&window] { return window.activeEditor() != nullptr; };
    window.setHandler(
        ActionId::CheckJL,
        [&window] {
            if (FormsView* view = window.activeFormsView())
                view->checkResumes();
        },
        [&window] { return window.activeFormsView() != nullptr; });
    window.setHandler(
        ActionId::ReplaceJL, [&window] { rewriteActiveResume(window, replaceEnglishPunctuation); },
        hasEditor);
    window.setHandler(
        ActionId::ReplaceJL2, [&window] { rewriteActiveResume(window, replaceResumeSpaces); }, hasEditor);

    QAction* liveCheck = window.action(ActionId::LiveCheckJL);
    liveCheck->setChecked(settings::liveResumeCheck());
    window.setHandler(ActionId::LiveCheckJL, [&window, liveCheck] {
        settings::setLiveResumeCheck(liveCheck->isChecked());
        // The live review of the whole form follows the same switch.
        for (EditorWindow* editor : window.editorWindows()) {
            editor->resumeLiveCheck()->setEnabled(liveCheck->isChecked());
            editor->reviewLiveCheck()->setEnabled(liveCheck->isChecked());
        }
    });
    auto* status = new LiveCheckStatus(
        window, ActionId::CheckJL,
        [](EditorWindow& editor) -> LiveCheck* { return editor.resumeLiveCheck(); },
        [](const LiveCheck& check) -> QString {
            const auto& resume = static_cast<const ResumeLiveCheck&>(check);
            if (!resume.failure().isEmpty())
                return QStringLiteral("简历：") + resume.failure();
            if (resume.findings().empty())
                return QStringLiteral("简历检查通过");
            return QStringLiteral("简历：%1 处问题").arg(resume.findings().size());
        });
    status->setObjectName(QStringLiteral("ResumeCheckStatus"));
}

} // namespace velmora

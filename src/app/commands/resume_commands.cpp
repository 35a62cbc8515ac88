// The resume commands of the main window: "检查简历" (CheckJL), "替换英文字符"
// (ReplaceJL) and "替换简历空格" (ReplaceJL2), each on the active editor window;
// "实时检查简历" (LiveCheckJL) for every editor window, remembered; and the
// active form's count in the status bar.

#include "app/commands/resume_check_status.h"
#include "app/editor/editor_window.h"
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"
#include "app/prompts/program_settings.h"
#include "document/form_document.h"
#include "resume/resume_checker.h"
#include "resume/resume_cleanup.h"
#include "resume/resume_live_check.h"
#include "resume/shortened_report.h"

#include <QAction>
#include <QMessageBox>

namespace velmora {
namespace {

// A message box taller than this many lines of messages would not fit any
// screen nor finish its layout in reasonable time; CheckMessages keeps the
// whole report.
constexpr qsizetype kMaxShownMessages = 100;

void checkActiveResume(MainWindow& window)
{
    if (FolderWindow* folder = activeFolderView(window)) {
        folder->checkResumes(); // the chosen forms of a folder view
        return;
    }
    EditorWindow* editor = window.activeEditor();
    if (!editor)
        return;
    const GbkString report = checkResume(*editor->document());
    QMessageBox box(QMessageBox::Information, QStringLiteral("检查结果"),
                    shortenedReport(report, kMaxShownMessages), QMessageBox::Ok, &window);
    box.setObjectName(QStringLiteral("CheckResult"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void replaceEnglishCharacters(MainWindow& window)
{
    if (EditorWindow* editor = window.activeEditor())
        editor->document()->rewriteResume(replaceEnglishPunctuation);
}

void joinResumeLines(MainWindow& window)
{
    if (EditorWindow* editor = window.activeEditor())
        editor->document()->rewriteResume(replaceResumeSpaces);
}

} // namespace

void installResumeCommands(MainWindow& window)
{
    window.setHandler(ActionId::CheckJL, [&window] { checkActiveResume(window); });
    window.setHandler(ActionId::ReplaceJL, [&window] { replaceEnglishCharacters(window); });
    window.setHandler(ActionId::ReplaceJL2, [&window] { joinResumeLines(window); });

    QAction* liveCheck = window.action(ActionId::LiveCheckJL);
    liveCheck->setChecked(settings::liveResumeCheck());
    window.setHandler(ActionId::LiveCheckJL, [&window, liveCheck] {
        settings::setLiveResumeCheck(liveCheck->isChecked());
        for (EditorWindow* editor : window.editorWindows())
            editor->resumeLiveCheck()->setEnabled(liveCheck->isChecked());
    });
    new ResumeCheckStatus(window);
}

} // namespace velmora

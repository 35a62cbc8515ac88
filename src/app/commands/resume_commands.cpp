// The resume commands of the main window: "检查简历" (CheckJL), "替换英文字符"
// (ReplaceJL) and "替换简历空格" (ReplaceJL2), each on the active editor window.

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "resume/resume_checker.h"
#include "resume/resume_cleanup.h"
#include "resume/shortened_report.h"

#include <QMessageBox>
#include <QTextCursor>
#include <QTextEdit>

namespace velmora {
namespace {

// A message box taller than this many lines of messages would not fit any
// screen nor finish its layout in reasonable time; CheckMessages keeps the
// whole report.
constexpr qsizetype kMaxShownMessages = 100;

void CheckJLExecute(TFrmMain& window)
{
    TMDIChild* editor = window.activeEditor();
    if (!editor)
        return;
    const GbkString report = CheckResume(*editor);
    QMessageBox box(QMessageBox::Information, QStringLiteral("检查结果"),
                    ShortenedReport(report, kMaxShownMessages), QMessageBox::Ok, &window);
    box.setObjectName(QStringLiteral("CheckResult"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Replaces the resume in the box as one edit, so that one undo brings the
// former text back. The inserted lines take the format of the block they go
// into, so the hanging indent stays.
void rewriteResume(TFrmMain& window, GbkString (*rewrite)(std::string_view))
{
    TMDIChild* editor = window.activeEditor();
    if (!editor)
        return;
    const GbkString before = editor->text("MemJianLi");
    const GbkString after = rewrite(before);
    if (after == before)
        return;
    QTextCursor cursor(editor->resumeBox()->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(gbk::toUnicode(after)); // CR LF becomes one line break
    cursor.endEditBlock();
}

void ReplaceJLExecute(TFrmMain& window)
{
    rewriteResume(window, ReplaceEnglishPunctuation);
}

void ReplaceJL2Execute(TFrmMain& window)
{
    rewriteResume(window, ReplaceResumeSpaces);
}

} // namespace

void installResumeCommands(TFrmMain& window)
{
    window.setHandler(ActionId::CheckJL, [&window] { CheckJLExecute(window); });
    window.setHandler(ActionId::ReplaceJL, [&window] { ReplaceJLExecute(window); });
    window.setHandler(ActionId::ReplaceJL2, [&window] { ReplaceJL2Execute(window); });
}

} // namespace velmora

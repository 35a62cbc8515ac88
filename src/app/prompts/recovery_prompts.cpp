/*
 * Words the questions and notices about recovery entries and turns the answers into decisions.
 * Nothing is restored or deleted here: the caller acts on the value returned. Every box goes
 * through userPrompts(), whose ask() returns the index of the chosen button, so the order of the
 * captions and the comparisons with 0 and 1 must change together.
 */
#include "app/prompts/recovery_prompts.h"

#include "app/prompts/user_prompts.h"
#include "files/file_path.h"

#include <QStringList>

namespace velmora {
namespace {

QString formName(const RecoveryEntryInfo& entry)
{
    return entry.formPath.isEmpty() ? QStringLiteral("新任免表")
                                    : displayPath(entry.formPath).section(u'/', -1);
}

QString formFolder(const RecoveryEntryInfo& entry)
{
    return entry.formPath.isEmpty() ? QStringLiteral("（尚未保存）")
                                    : displayPath(entry.formPath.section(u'/', 0, -2));
}

QString changeTime(const RecoveryEntryInfo& entry)
{
    // Shown in local time, so the user can compare it with the clock they worked by.
    return entry.changedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

RecoveryChoice askAboutLeftEntries(QWidget* parent, const std::vector<RecoveryEntryInfo>& entries)
{
    QStringList lines;
    for (const RecoveryEntryInfo& entry : entries)
        lines << QStringLiteral("%1　　%2　　%3").arg(formName(entry), formFolder(entry), changeTime(entry));
    const QString question = QStringLiteral("程序上次没有正常退出，以下任免表有未保存的修改：\n\n%1\n\n"
                                            "恢复：打开这些修改（文件本身不变，保存后才写入）；"
                                            "放弃：删除这些修改；以后再说：下次启动时再问。")
                                 .arg(lines.join(u'\n'));
    const int answer = userPrompts().ask(
        parent, question,
        {QStringLiteral("恢复(&R)"), QStringLiteral("放弃(&D)"), QStringLiteral("以后再说(&L)")});
    if (answer == 0)
        return RecoveryChoice::Recover;
    // Whatever is neither the first nor the second button leaves the entries alone, including a
    // box closed without a choice, which the dialogs report as the last button.
    if (answer != 1)
        return RecoveryChoice::Later;
    const int confirmed =
        userPrompts().ask(parent, QStringLiteral("确定要放弃这些未保存的修改吗？放弃后无法找回。"),
                          {QStringLiteral("放弃(&D)"), QStringLiteral("取消(&C)")});
    // Only the explicit first button discards. Cancelling or closing the second box falls back to
    // asking at the next start, so no single click loses changes.
    return confirmed == 0 ? RecoveryChoice::Discard : RecoveryChoice::Later;
}

bool showRecoveredContent(QWidget* parent, const RecoveryEntryInfo& entry)
{
    const QString question =
        QStringLiteral("“%1”有程序上次意外退出时未保存的修改（%2）。\n要显示恢复的修改，还是文件中的内容？"
                       "选择文件中的内容时，这些修改留到下次启动时再问。")
            .arg(displayPath(entry.formPath), changeTime(entry));
    // Closing the box counts as its last button, the file's content; recovered changes are shown
    // only when chosen.
    return userPrompts().ask(parent, question,
                             {QStringLiteral("恢复的修改(&R)"), QStringLiteral("文件中的内容(&F)")}) == 0;
}

void tellOfDamagedEntries(QWidget* parent, const std::vector<DamagedRecoveryEntry>& entries)
{
    // With no entries there is nothing to tell, so this may be called without checking first.
    if (entries.empty())
        return;
    QStringList lines;
    for (const DamagedRecoveryEntry& entry : entries)
        lines << QStringLiteral("%1\n%2").arg(displayPath(entry.folder), entry.reason);
    userPrompts().showError(parent, QStringLiteral("以下恢复文件已损坏，无法恢复，已移到一旁：\n\n%1")
                                        .arg(lines.join(QStringLiteral("\n\n"))));
}

void tellOfFailedRecoveryWrite(QWidget* parent, const QString& reason)
{
    userPrompts().showError(
        parent,
        QStringLiteral("无法保存恢复文件，程序意外退出时未保存的修改可能丢失，请及时保存：\n%1").arg(reason));
}

} // namespace velmora

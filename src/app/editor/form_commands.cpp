/*
 * Runs two commands on one form: the resume check, whose report goes into a modal message box, and
 * the Word export. The export goes in a fixed order: field limits, choice of file, writing,
 * messages, then a notice of the written file. Neither keeps any state between calls.
 */
#include "app/editor/form_commands.h"

#include "app/prompts/exchange_messages.h"
#include "app/prompts/file_dialogs.h"
#include "app/prompts/user_prompts.h"
#include "app/prompts/written_notice.h"
#include "document/field_limits.h"
#include "document/form_document.h"
#include "document/output_check.h"
#include "files/file_path.h"
#include "resume/resume_checker.h"
#include "resume/shortened_report.h"

#include <QFileInfo>
#include <QMessageBox>

#include <vector>

namespace velmora {
namespace {

// A message box taller than this many lines of messages would not fit any
// screen nor finish its layout in reasonable time; CheckMessages keeps the
// whole report.
constexpr qsizetype kMaxShownMessages = 100;

} // namespace

void checkFormResume(QWidget* parent, FormDocument& document)
{
    const GbkString report = checkResume(document);
    // The box gets at most kMaxShownMessages messages of the report, as plain text, so that a
    // character such as < coming from the form is shown and not read as markup.
    QMessageBox box(QMessageBox::Information, QStringLiteral("检查结果"),
                    shortenedReport(report, kMaxShownMessages), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("CheckResult"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void exportFormToWord(QWidget* parent, const FormDocument& document)
{
    // Comes before the file dialog, so that a form beyond the limits is not first asked for a file
    // name.
    checkFieldLimits(document);
    const QString form = document.state.fileName;
    const QString path =
        chooseOutputFile(parent, dialogs::SaveWordDialog, besideForm(form, proposedWordFileName(document)),
                         [&](const QString& chosen) {
                             // A form without a file name has no input files to compare the chosen
                             // path with, hence the empty list.
                             return refusedOutput(chosen, {".docx", ".doc"},
                                                  form.isEmpty() ? std::vector<QString>() : formInputs(form));
                         });
    if (path.isEmpty())
        return;
    ExchangeMessages messages;
    const WordExchangeResult result = exportWordFile(document, path, messages);
    // Shown after a failed export too; only the notice below depends on success.
    messages.show(parent, result);
    if (result.succeeded)
        showWrittenNotice(parent, QStringLiteral("已导出Word：%1").arg(displayPath(path)),
                          QFileInfo(path).absolutePath());
}

} // namespace velmora

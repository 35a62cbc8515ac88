#include "app/folder/folder_commands.h"

#include "app/folder/pool_work.h"
#include "app/prompts/file_dialogs.h"
#include "app/prompts/written_notice.h"
#include "base/error.h"
#include "batch/export_jobs.h"
#include "batch/form_jobs.h"
#include "batch/roster.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "document/output_check.h"
#include "files/file_path.h"
#include "print/print_report.h"
#include "print/report_template.h"
#include "print/song_font.h"
#include "resume/resume_checker.h"
#include "resume/shortened_report.h"
#include "review/form_review.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <iterator>

namespace velmora {

namespace {

// A form's part of the check report shows at most this many messages; its
// own resume box shows them all.
constexpr qsizetype kMaxMessagesPerForm = 20;

// Runs work(i) for every form on worker threads behind a progress dialog;
// false when cancelled, after the work already started has finished.
bool runWithProgress(QWidget* parent, const QString& label, std::size_t count,
                     const std::function<void(std::size_t)>& work)
{
    QProgressDialog progress(label, QStringLiteral("取消(&C)"), 0, int(count), parent);
    progress.setObjectName(QStringLiteral("BatchProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::progressValueChanged, &progress,
                     &QProgressDialog::setValue);
    QObject::connect(&progress, &QProgressDialog::canceled, &watcher, &QFutureWatcherBase::cancel);
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // In a pool of their own: Qt draws the dialog with threads of its
    // global pool, which the forms would keep until every one is done.
    static QThreadPool pool;
    watcher.setFuture(mapOnPool(pool, qsizetype(count), [&work](qsizetype i) { work(std::size_t(i)); }));
    if (!watcher.isFinished())
        loop.exec();
    return !watcher.isCanceled();
}

// "张明远（张明远.lrm）", or the file alone for a form without a name.
QString formHeading(const FormRecord& form)
{
    return form.name.isEmpty() ? form.label
                               : form.name + QStringLiteral("（") + form.label + QStringLiteral("）");
}

// The forms that failed, each on a line with why, under `head`.
QString failureLines(const QString& head, const std::vector<FormRecord>& forms,
                     const std::vector<std::optional<QString>>& failures)
{
    QString lines;
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (failures[i])
            lines += u'\n' + forms[i].label + QStringLiteral("：") + *failures[i];
    return lines.isEmpty() ? QString() : head + lines;
}

} // namespace

void checkFormResumes(QWidget* parent, const std::vector<FormRecord>& forms)
{
    if (forms.empty())
        return;
    std::vector<QString> reports(forms.size());
    std::vector<char> faulty(forms.size()); // not vector<bool>: written from several threads
    const bool done =
        runWithProgress(parent, QStringLiteral("正在检查简历…"), forms.size(), [&](std::size_t i) {
            try {
                MemoryForm form;
                loadLrmTexts(form, forms[i].path);
                const GbkString report = checkResume(form);
                faulty[i] = !checkReportMessages(report).empty();
                reports[i] =
                    faulty[i] ? shortenedReport(report, kMaxMessagesPerForm) : QStringLiteral("通过");
            } catch (const std::exception& error) {
                faulty[i] = true;
                reports[i] = QStringLiteral("无法读取：") + QString::fromUtf8(error.what());
            }
        });
    if (!done)
        return;
    // The count first, then the forms with faults, then those that passed,
    // each group in the order of the table.
    QStringList faults;
    QStringList passed;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const bool oneLine = !reports[i].contains(u'\n');
        (faulty[i] ? faults : passed) << QStringLiteral("【%1】").arg(formHeading(forms[i])) +
                                             (oneLine ? QString() : QStringLiteral("\n")) + reports[i];
    }
    const QString summary = faults.isEmpty()
                                ? QStringLiteral("%1 份全部通过").arg(forms.size())
                                : QStringLiteral("%1 份中 %2 份有问题").arg(forms.size()).arg(faults.size());
    const QString faultText = (QStringList{summary} + faults).join(u'\n');
    const QString all = (QStringList{faultText} + passed).join(u'\n');
    userPrompts().showReport(parent, QStringLiteral("检查结果"), all,
                             faults.isEmpty() || passed.isEmpty() ? QString() : faultText);
}

void reviewForms(QWidget* parent, const std::vector<FormRecord>& forms)
{
    if (forms.empty())
        return;
    std::vector<QString> reports(forms.size());
    const bool done = runWithProgress(parent, QStringLiteral("正在审核…"), forms.size(), [&](std::size_t i) {
        try {
            MemoryForm form;
            loadLrmTexts(form, forms[i].path);
            reports[i] = review::reviewReport(review::reviewForm(form));
        } catch (const std::exception& error) {
            reports[i] = QStringLiteral("无法读取：") + QString::fromUtf8(error.what());
        }
    });
    if (!done)
        return;
    QStringList parts;
    for (std::size_t i = 0; i < forms.size(); ++i)
        parts << QStringLiteral("【%1】").arg(formHeading(forms[i])) + reports[i];
    userPrompts().showReport(parent, QStringLiteral("审核结果"), parts.join(u'\n'));
}

void exportFormDocuments(QWidget* parent, const std::vector<FormRecord>& forms)
{
    if (forms.empty())
        return;
    const QString folder = userPrompts().chooseFile(parent, dialogs::ExportFolderDialog, {});
    if (folder.isEmpty())
        return;
    const QDir target(folder);
    QStringList paths;
    for (const FormRecord& form : forms)
        paths << form.path;
    const GbkString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    // The files already in the folder come first, so that a new document
    // never takes the name of one of them.
    std::vector<ExportForm> read =
        readFormsForExport(paths, today, QStringLiteral(".docx"),
                           target.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden));

    std::vector<std::optional<QString>> failures(forms.size());
    const bool done =
        runWithProgress(parent, QStringLiteral("正在导出Word…"), forms.size(), [&](std::size_t i) {
            failures[i] = exportFormDocument(read[i], target.filePath(read[i].documentName));
        });
    const auto written = std::ranges::count_if(failures, [](const auto& failure) { return !failure; });
    QString message =
        QStringLiteral("已导出 %1 份文档到 %2").arg(written).arg(QDir::toNativeSeparators(folder));
    if (!done)
        message += QStringLiteral("（已取消）");
    showWrittenNotice(parent, message, folder);
    const QString failed = failureLines(QStringLiteral("\n未能导出："), forms, failures);
    if (failed.isEmpty())
        userPrompts().showMessage(parent, message);
    else // one line a form that failed, as many as there were
        userPrompts().showReport(parent, QStringLiteral("导出Word"), message + failed);
}

std::optional<report::Report> prepareFormsPrint(QWidget* parent, const std::vector<FormRecord>& forms)
{
    if (forms.empty())
        return std::nullopt;
    // A missing or incomplete template fails before any form is read.
    const report::Report blank = report::loadReportTemplate(findDataFile(kPrintTemplateName));
    preparePrintReport(MemoryForm(), 0, blank);
    installSongFontSubstitution(); // once, before the threads that lay out text read it

    std::vector<std::optional<report::Report>> reports(forms.size());
    std::vector<std::optional<QString>> failures(forms.size());
    const bool done =
        runWithProgress(parent, QStringLiteral("正在准备打印…"), forms.size(), [&](std::size_t i) {
            try {
                reports[i] = prepareFormPrint(forms[i].path, blank).report;
            } catch (const std::exception& error) {
                failures[i] = QString::fromUtf8(error.what());
            }
        });
    if (!done)
        return std::nullopt;
    if (const QString failed = failureLines(QStringLiteral("以下表未能打印："), forms, failures);
        !failed.isEmpty())
        userPrompts().showReport(parent, QStringLiteral("打印"), failed);
    // Each form a part of its own, for the preview's bookmarks.
    report::Report all;
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (reports[i])
            all.appendPart(std::move(*reports[i]), forms[i].name.isEmpty()
                                                       ? QFileInfo(forms[i].path).completeBaseName()
                                                       : forms[i].name);
    if (all.parts.empty())
        return std::nullopt;
    if (all.parts.size() > 1)
        all.metadata = formsPdfMetadata();
    return all;
}

void writeFormRoster(QWidget* parent, const std::vector<FormRecord>& forms, const RosterOptions& options)
{
    if (forms.empty())
        return;
    const QString path = chooseOutputFile(parent, dialogs::SaveRosterDialog,
                                          QStringLiteral("干部花名册.xlsx"), [](const QString& chosen) {
                                              return refusedOutput(chosen, {".xlsx", ".csv"}, {});
                                          });
    if (path.isEmpty())
        return;
    // Rows not yet read are read now, so that the roster is complete.
    std::vector<FormRecord> records = forms;
    std::vector<std::optional<QString>> failures(forms.size());
    const bool done = runWithProgress(parent, QStringLiteral("正在读取…"), forms.size(), [&](std::size_t i) {
        const bool unread =
            records[i].resumeFaults < 0 || (options.withReview && records[i].reviewErrors < 0);
        if (unread && !records[i].error) {
            const QString label = records[i].label;
            records[i] = readFormRecord(records[i].path, options.withReview);
            records[i].label = label;
        }
        failures[i] = records[i].error;
    });
    if (!done)
        return;
    const std::unique_ptr<RosterWriter> roster = RosterWriter::create(path, options);
    addRosterRows(
        *roster, records.size(), [&](std::size_t i) { return records[i]; }, [](const FormRecord&) {});
    roster->finish();
    showWrittenNotice(parent, QStringLiteral("已导出花名册：%1").arg(displayPath(path)),
                      QFileInfo(path).absolutePath());
    const QString failed = failureLines(QStringLiteral("以下表未能列入花名册："), forms, failures);
    if (!failed.isEmpty())
        userPrompts().showReport(parent, QStringLiteral("导出花名册"), failed);
}

} // namespace velmora

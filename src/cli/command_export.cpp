#include "cli/cli_command.h"
#include "cli/form_batch.h"
#include "cli/progress_bar.h"
#include "cli/stderr_message_sink.h"
#include "cli/terminal.h"

#include "batch/export_names.h"
#include "batch/ordered_work.h"
#include "document/atomic_save.h"
#include "document/file_system.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "document/output_check.h"
#include "document/text_helpers.h"
#include "word/word_exchange.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <optional>

namespace velmora::cli {

namespace {

// As a form opened in the program: TodayText is the day it was opened.
void openAsInProgram(MemoryForm& form, const QString& path, const std::string& today)
{
    form.state.EditMode = GbkString(kEditModeEdit);
    form.state.FileName = path;
    form.state.TodayText = today;
}

int exportOne(const std::string& input, const std::string& output, const std::string& today)
{
    const QString path = pathArgument(input);
    const QString document = pathArgument(output);
    if (const auto refused = refuseOutput(refusedOutput(document, {".docx", ".doc"}, formInputs(path))))
        return *refused;

    MemoryForm form;
    LoadLrmFile(form, path);
    openAsInProgram(form, path, today);
    StderrMessageSink sink("export");
    const WordExchangeResult result = ExportWordFile(form, document, sink);
    if (!result.succeeded) {
        printErr("velmora-cli export: " + shownPath(output) + ": " + result.failure + "\n");
        return kExitFault;
    }
    return kExitOk;
}

// The messages of a batch are its output lines; "写入Word成功" for every
// form would only repeat them.
class SilentSink final : public MessageSink {
public:
    void showMessage(const GbkString&) override {}
};

// Each form's document name as "导出Word" proposes it, made distinct; a
// form that cannot be read has none.
std::vector<std::optional<QString>> documentNames(const QStringList& forms, const std::string& today,
                                                  const QString& extension)
{
    std::vector<std::optional<QString>> names(std::size_t(forms.size()));
    RunInOrder(
        names.size(),
        [&](std::size_t i) {
            const QString& path = forms[qsizetype(i)];
            try {
                MemoryForm form;
                LoadLrmTexts(form, path);
                form.state.TodayText = today;
                names[i] = ExportDocumentName(form, QFileInfo(path).completeBaseName(), extension);
            } catch (const std::exception&) {
                // Named as unreadable when its export is tried.
            }
        },
        [](std::size_t) { return true; });
    QStringList proposed;
    for (const auto& name : names)
        proposed.append(name.value_or(QString()));
    const QStringList distinct = DistinctFileNames(proposed);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i])
            names[i] = distinct[qsizetype(i)];
    }
    return names;
}

int exportMany(const std::vector<std::string>& positional, const std::string& outDir, bool legacy,
               const std::string& today, bool recursive)
{
    const QDir target(pathArgument(outDir));
    if (fileStatus(target.path()).kind != FileStatus::Kind::Folder) {
        printErr("velmora-cli export: " + shownPath(outDir) + " 不存在，请检查！\n");
        return kExitBadInput;
    }
    const QStringList forms = formArguments(positional, recursive);
    const std::vector<std::optional<QString>> names =
        documentNames(forms, today, legacy ? QStringLiteral(".doc") : QStringLiteral(".docx"));

    struct Outcome {
        QString document;
        QString failure;
    };
    int failed = 0;
    // The documents are new files made from the forms: one flush of the
    // folder at the end rather than two for every document.
    DeferredFlush flush;
    ProgressBar progress("export", std::size_t(forms.size()));
    ForEachInOrder<Outcome>(
        std::size_t(forms.size()),
        [&](std::size_t i) -> Outcome {
            const QString& path = forms[qsizetype(i)];
            try {
                MemoryForm form;
                LoadLrmFile(form, path);
                openAsInProgram(form, path, today);
                const QString document = target.filePath(names[i].value_or(QString()));
                SilentSink sink;
                const WordExchangeResult result = ExportWordFile(form, document, sink);
                if (!result.succeeded)
                    return {{}, QString::fromStdString(result.failure)};
                return {document, {}};
            } catch (const std::exception& error) {
                return {{}, QString::fromUtf8(error.what())};
            }
        },
        [&](std::size_t i, Outcome& outcome) {
            if (outcome.document.isEmpty()) {
                ++failed;
                progress.err(unreadableLine(forms[qsizetype(i)], outcome.failure));
            } else {
                progress.out(shownPath(forms[qsizetype(i)]) + " -> " + shownPath(outcome.document) + "\n");
            }
            progress.advance();
            return true;
        });
    flush.flush();
    return failed ? kExitFault : kExitOk;
}

} // namespace

int runExport(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    std::string today = takeOption(rest, "--today");
    const std::string outDir = takeOption(rest, "--out-dir");
    const bool legacy = takeFlag(rest, "--doc");
    const bool recursive = takeFlag(rest, "--recursive");
    const bool many = !outDir.empty();
    const bool badPositional = many ? rest.empty() : rest.size() != 2 || legacy || recursive;
    if (badPositional ||
        std::ranges::any_of(rest, [](const std::string& a) { return a.starts_with("--"); }) ||
        (!today.empty() && (today.size() != 8 || !IsAllDigits(today)))) {
        printErr("usage: velmora-cli export FORM.lrm OUT.docx|OUT.doc [--today YYYYMMDD]\n"
                 "       velmora-cli export FORM.lrm...|FOLDER [--recursive] --out-dir DIR [--doc] [--today "
                 "YYYYMMDD]\n");
        return kExitBadInput;
    }
    if (today.empty())
        today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    return many ? exportMany(rest, outDir, legacy, today, recursive) : exportOne(rest[0], rest[1], today);
}

} // namespace velmora::cli

/*
 * Exports forms to Word documents, either one form to a named file or many into a folder. The
 * command parses its options, settles the date and picks one of the two paths. The single export
 * stops at its first failure, while the batch records a failure for each form and reports it
 * beside the successes. Either path ends in an exit code.
 */
#include "cli/cli_command.h"
#include "cli/form_batch.h"
#include "cli/progress_bar.h"
#include "cli/stderr_message_sink.h"
#include "cli/terminal.h"

#include "base/text_helpers.h"
#include "batch/export_jobs.h"
#include "batch/ordered_work.h"
#include "document/output_check.h"
#include "files/atomic_save.h"
#include "files/file_path.h"
#include "files/file_system.h"
#include "word/word_exchange.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace velmora::cli {

namespace {

int exportOne(const std::string& input, const std::string& output, const std::string& today)
{
    const QString path = pathArgument(input);
    const QString document = pathArgument(output);
    // The output path is judged before the form is loaded, with the form's own inputs passed
    // along, so a refusal returns its code with nothing exported.
    if (const auto refused = refuseOutput(refusedOutput(document, {".docx", ".doc"}, formInputs(path))))
        return *refused;

    MemoryForm form;
    loadFormForExport(form, path, today);
    StderrMessageSink sink("export");
    const WordExchangeResult result = exportWordFile(form, document, sink);
    if (!result.succeeded) {
        printErr("velmora-cli export: " + shownPath(output) + ": " + result.failure + "\n");
        return kExitFault;
    }
    return kExitOk;
}

int exportMany(const std::vector<std::string>& positional, const std::string& outDir, bool legacy,
               const std::string& today, bool recursive)
{
    const QDir target(pathArgument(outDir));
    const QStringList forms = formArguments(positional, recursive);
    createFolders(target.path()); // as soffice --outdir does
    // Entries of `read` are matched to `forms` by index below, so both must keep the same order
    // and length.
    std::vector<ExportForm> read =
        readFormsForExport(forms, today, legacy ? QStringLiteral(".doc") : QStringLiteral(".docx"));

    // An empty `document` marks a failure, and `failure` then holds the reason.
    struct Outcome {
        QString document;
        QString failure;
    };
    int failed = 0;
    // The documents are new files made from the forms: one flush of the
    // folder at the end rather than two for every document.
    DeferredFlush flush;
    ProgressBar progress("export", std::size_t(forms.size()));
    // The first function makes a document and returns its outcome; the second does the counting
    // and printing, so `failed` and the progress bar are touched only there.
    forEachInOrder<Outcome>(
        std::size_t(forms.size()),
        [&](std::size_t i) -> Outcome {
            const QString document = target.filePath(read[i].documentName);
            // A link in the folder may lead anywhere: the documents of a batch
            // are never written through one.
            if (read[i].form && resolveSymbolicLinks(document) != document)
                return {{}, QStringLiteral("%1 是一个链接，没有写入").arg(displayPath(document))};
            // An entry without a form skips the link check and comes here as well; text returned
            // by the export becomes its failure.
            if (auto failure = exportFormDocument(read[i], document))
                return {{}, *failure};
            return {document, {}};
        },
        [&](std::size_t i, Outcome& outcome) {
            if (outcome.document.isEmpty()) {
                ++failed;
                progress.err(unreadableLine(forms[qsizetype(i)], outcome.failure));
            } else {
                progress.out(shownPath(forms[qsizetype(i)]) + " -> " + shownPath(outcome.document) + "\n");
            }
            progress.advance();
            // True is returned after a failed form too, so one bad form is no reason to stop the
            // batch.
            return true;
        });
    // The flush comes before the exit code is chosen, and also when some forms failed.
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
    // The presence of an output folder selects the batch; an empty value counts as none.
    const bool many = !outDir.empty();
    // A batch needs at least one form or folder. Without one, exactly two paths are required, and
    // --doc and --recursive are refused, since the output's name gives the format.
    const bool badPositional = many ? rest.empty() : rest.size() != 2 || legacy || recursive;
    // A given date must be eight characters, all digits: "2025-1-1" has the length but fails on
    // its dashes.
    if (badPositional || holdsUnknownOption(rest) ||
        (!today.empty() && (today.size() != 8 || !isAllDigits(today)))) {
        printErr("usage: velmora-cli export FORM.lrm OUT.docx|OUT.doc [--today YYYYMMDD]\n"
                 "       velmora-cli export FORM.lrm...|FOLDER [--recursive] --out-dir DIR [--doc] [--today "
                 "YYYYMMDD]\n");
        return kExitBadInput;
    }
    // The date is fixed once here, so a batch running past midnight uses the same day throughout.
    if (today.empty())
        today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    return many ? exportMany(rest, outDir, legacy, today, recursive) : exportOne(rest[0], rest[1], today);
}

} // namespace velmora::cli

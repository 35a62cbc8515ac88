#include "cli/cli_command.h"
#include "cli/stderr_message_sink.h"
#include "cli/terminal.h"

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "document/output_check.h"
#include "document/text_helpers.h"
#include "word/word_exchange.h"

#include <QDate>

namespace velmora::cli {

int runExport(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    std::string today = takeOption(rest, "--today");
    if (rest.size() != 2 || (!today.empty() && (today.size() != 8 || !IsAllDigits(today)))) {
        printErr("usage: velmora-cli export FORM.lrm OUT.docx|OUT.doc [--today YYYYMMDD]\n");
        return kExitBadInput;
    }

    const QString input = pathArgument(rest[0]);
    const QString output = pathArgument(rest[1]);
    if (const auto refused = refuseOutput(refusedOutput(output, {".docx", ".doc"}, formInputs(input))))
        return *refused;

    MemoryForm form;
    LoadLrmFile(form, input);
    // As a form opened in the program: TodayText is the day it was opened.
    form.state.EditMode = GbkString(kEditModeEdit);
    form.state.FileName = input;
    form.state.TodayText =
        today.empty() ? QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString() : today;

    StderrMessageSink sink("export");
    const WordExchangeResult result = ExportWordFile(form, output, sink);
    if (!result.succeeded) {
        printErr("velmora-cli export: " + shownPath(rest[1]) + ": " + result.failure + "\n");
        return kExitFault;
    }
    return kExitOk;
}

} // namespace velmora::cli

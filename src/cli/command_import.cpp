/*
 * Turns a Word document into a form file. The arguments, the input's existence and the output path
 * are each checked before the import starts, so a refused call leaves the disk as it was. The
 * document is read into an empty form, and that form is saved only if the import reports success.
 */
#include "cli/cli_command.h"
#include "cli/stderr_message_sink.h"
#include "cli/terminal.h"

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "document/output_check.h"
#include "files/file_system.h"
#include "word/word_exchange.h"

namespace velmora::cli {

int runImport(std::span<const std::string> args)
{
    if (args.size() != 2) {
        printErr("usage: velmora-cli import IN.docx|IN.doc OUT.lrm\n");
        return kExitBadInput;
    }
    const QString input = pathArgument(args[0]);
    if (!fileStatus(input).isRegular()) {
        printErr(shownPath(args[0]) + " 不存在，请检查！\n");
        return kExitBadInput;
    }
    const QString output = pathArgument(args[1]);
    if (const auto refused = refuseOutput(refusedFormOutput(output, {input})))
        return *refused;

    MemoryForm form;
    StderrMessageSink sink("import");
    const WordExchangeResult result = importWordFile(form, input, sink);
    if (!result.succeeded) {
        printErr("velmora-cli import: " + shownPath(args[0]) + ": " + result.failure +
                 "; nothing was written\n");
        return kExitFault;
    }

    // A form read from Word is a new form: it is saved the way "保存" saves one.
    const SaveResult saved = saveLrm(form, [&] { return output; });
    // These warnings come before the look at saved.written, so they are printed even when the save
    // failed. Replaced or GB18030 characters alone leave the exit code at kExitOk.
    for (std::string_view control : saved.report.adjustedControls)
        printErr(shownPath(args[1]) + ": warning: " + std::string(control) +
                 " held characters a list entry cannot store; they were replaced\n");
    for (std::string_view control : saved.report.nonGbkControls)
        printErr(shownPath(args[1]) + ": warning: " + std::string(control) +
                 " holds characters without a GBK form, kept in GB18030 form\n");
    return saved.written ? kExitOk : kExitFault;
}

} // namespace velmora::cli

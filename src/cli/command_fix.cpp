#include "cli/cli_command.h"
#include "cli/terminal.h"

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "resume/resume_cleanup.h"

namespace velmora::cli {

int runFix(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const bool punctuation = takeFlag(rest, "--punctuation");
    const bool spaces = takeFlag(rest, "--spaces");
    if (rest.size() != 1 || rest[0].starts_with("--") || !(punctuation || spaces)) {
        printErr("usage: velmora-cli fix FORM.lrm [--punctuation] [--spaces]\n");
        return kExitBadInput;
    }
    const std::string file = shownPath(rest[0]);
    const QString path = pathArgument(rest[0]);

    // A form that cannot be read whole is never written back. The photo is
    // not read: its file stays as it is rather than being encoded again.
    MemoryForm form;
    loadLrmTexts(form, path);
    const GbkString before = form.text("MemJianLi");
    if (punctuation)
        replaceEnglishPunctuation(form);
    if (spaces)
        replaceResumeSpaces(form);
    if (form.text("MemJianLi") == before) {
        printOut(file + ": the resume needs no change; the file was not written\n");
        return kExitOk;
    }

    writeLrmFiles(form, path);
    printOut(file + ": resume rewritten and saved\n");
    return kExitOk;
}

} // namespace velmora::cli

#include "cli/cli_command.h"

#include <array>

namespace velmora::cli {

int runShow(std::span<const std::string> args);
int runWrite(std::span<const std::string> args);
int runPrint(std::span<const std::string> args);
int runCheck(std::span<const std::string> args);
int runFix(std::span<const std::string> args);
int runImport(std::span<const std::string> args);
int runExport(std::span<const std::string> args);

std::span<const Command> commands()
{
    static const std::array table{
        Command{"show", "show FORM.lrm [--partial]    print the form as JSON", runShow},
        Command{"write", "write FORM.lrm [--photo PICTURE]    save a form read as JSON from stdin", runWrite},
        Command{"print", "print FORM.lrm OUT.pdf [--template RMBPrint.rmf]    write the printed form as PDF", runPrint},
        Command{"check", "check FORM.lrm [FORM.lrm ...] [--json]    check the resumes, print the reports", runCheck},
        Command{"fix", "fix FORM.lrm [--punctuation] [--spaces]    clean up the resume and save the form", runFix},
        Command{"import", "import IN.docx|IN.doc OUT.lrm    read a form from a Word document and save it", runImport},
        Command{"export", "export FORM.lrm OUT.docx|OUT.doc [--today YYYYMMDD]    write the form into a Word document", runExport},
    };
    return table;
}

} // namespace velmora::cli

/*
 * Gives the table that ties each command's name and usage text to the function that runs it. The
 * functions are declared here and defined in source files of their own, and the table stores
 * pointers to them. A new command therefore needs both a declaration and a row.
 */
#include "cli/cli_command.h"

#include <array>

namespace velmora::cli {

// The span holds what follows the command's name: for "show FORM.lrm" runShow gets one argument,
// the path.
int runShow(std::span<const std::string> args);
int runWrite(std::span<const std::string> args);
int runPrint(std::span<const std::string> args);
int runCheck(std::span<const std::string> args);
int runFix(std::span<const std::string> args);
int runImport(std::span<const std::string> args);
int runExport(std::span<const std::string> args);
int runRoster(std::span<const std::string> args);

std::span<const Command> commands()
{
    // Static, because the returned span points into it and must stay valid after the call. The
    // array's size follows from its rows. The print row is the only one that gives Command a
    // fourth value; the others leave it at its default.
    static const std::array table{
        Command{"show", "show FORM.lrm [--partial]    print the form as JSON", runShow},
        Command{"write", "write FORM.lrm [--photo PICTURE]    save a form read as JSON from stdin", runWrite},
        Command{"print",
                "print FORM.lrm OUT.pdf [--template RMBPrint.rmf]    write the printed form as PDF\n"
                "print FORM.lrm...|FOLDER [--recursive] OUT.pdf|--printer QUEUE [--copies N] [--duplex]    "
                "print many forms, two pages each, into one PDF or to a printer queue",
                runPrint, true},
        Command{"check", "check FORM.lrm [FORM.lrm ...] [--json]    check the resumes, print the reports",
                runCheck},
        Command{"fix", "fix FORM.lrm [--punctuation] [--spaces]    clean up the resume and save the form",
                runFix},
        Command{"import", "import IN.docx|IN.doc OUT.lrm    read a form from a Word document and save it",
                runImport},
        Command{"export",
                "export FORM.lrm OUT.docx|OUT.doc [--today YYYYMMDD]    write the form into a Word document\n"
                "export FORM.lrm...|FOLDER [--recursive] --out-dir DIR [--doc] [--today YYYYMMDD]    "
                "write one Word document per form, named as \"导出Word\" proposes",
                runExport},
        Command{"roster",
                "roster FORM.lrm...|FOLDER [--recursive] -o ROSTER.xlsx|ROSTER.csv    "
                "write the roster (花名册) of the forms",
                runRoster},
    };
    return table;
}

} // namespace velmora::cli

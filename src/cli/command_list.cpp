/*
 * Holds the launcher's table of commands: for each one its name, its usage text and the module
 * that runs it. The module names are constants because several commands share a module: show,
 * check, review and fix all run in velmora-cli-forms, write and import in velmora-cli-pictures.
 * Looking up and starting a module is left to the caller, which gets a read-only view of the
 * table.
 */
#include "cli/command_list.h"

#include <array>

namespace velmora::cli {

namespace {

constexpr std::string_view kForms = "velmora-cli-forms";
constexpr std::string_view kExport = "velmora-cli-export";
constexpr std::string_view kRoster = "velmora-cli-roster";
constexpr std::string_view kPictures = "velmora-cli-pictures";
constexpr std::string_view kPrint = "velmora-cli-print";
constexpr std::string_view kPrinter = "velmora-cli-printer"; // Qt's printing loads Qt Widgets

} // namespace

std::span<const CommandEntry> commandList()
{
    // The table must be static because the function returns a span into it, which would dangle if
    // the array ended with the call. Its size is deduced from the rows, so a new command needs a
    // row and no count. A usage text with two forms separates them by a line break, as print and
    // export do. Print is the one row that fills option and optionModule: with --printer it runs
    // in kPrinter instead of kPrint. The other rows keep the empty defaults.
    static constexpr std::array table{
        CommandEntry{"show", "show FORM.lrm|- [--partial]    print the form (- from standard input) as JSON",
                     kForms},
        CommandEntry{"write",
                     "write FORM.lrm [--photo PICTURE [--fit]]    save a form read as JSON from stdin",
                     kPictures},
        CommandEntry{
            "print",
            "print FORM.lrm OUT.pdf|- [--template RMBPrint.rmf] [--pdfa]    write the printed form as PDF "
            "(- to standard output, --pdfa as PDF/A-1b)\n"
            "print FORM.lrm...|FOLDER [--recursive] OUT.pdf|-|--printer QUEUE [--copies N] [--duplex]    "
            "print many forms, two pages each, into one PDF or to a printer queue",
            kPrint, "--printer", kPrinter},
        CommandEntry{
            "check",
            "check FORM.lrm...|FOLDER [--recursive] [--json]    check the resumes, print the reports",
            kForms},
        CommandEntry{"review",
                     "review FORM.lrm...|FOLDER [--recursive] [--json] [--today YYYYMMDD]    "
                     "review the whole forms (审核全表)",
                     kForms},
        CommandEntry{"fix",
                     "fix FORM.lrm [--punctuation] [--spaces]    clean up the resume and save the form",
                     kForms},
        CommandEntry{"import",
                     "import IN.docx|IN.doc OUT.lrm    read a form from a Word document and save it",
                     kPictures},
        CommandEntry{
            "export",
            "export FORM.lrm OUT.docx|OUT.doc [--today YYYYMMDD]    write the form into a Word document\n"
            "export FORM.lrm...|FOLDER [--recursive] --out-dir DIR [--doc] [--today YYYYMMDD]    "
            "write one Word document per form, named as \"导出Word\" proposes",
            kExport},
        CommandEntry{"thumbnail",
                     "thumbnail FORM.lrm OUT.png [--size N]    picture of the form's photo, or of its "
                     "first page, for file managers",
                     kPrint},
        CommandEntry{"roster",
                     "roster FORM.lrm...|FOLDER [--recursive] [--review] -o ROSTER.xlsx|ROSTER.csv    "
                     "write the roster (花名册) of the forms",
                     kRoster},
    };
    return table;
}

} // namespace velmora::cli

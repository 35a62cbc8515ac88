/*
 * Builds a form from JSON on standard input and saves it, with a photo if one is given. The JSON,
 * the output path, the fields and the picture are all dealt with before writeLrmFiles, so a
 * failure in any of them comes before the form's file is touched. What the file could not hold as
 * given is reported afterwards as warnings, which leave the exit code at kExitOk.
 */
#include "cli/cli_command.h"
#include "cli/form_json.h"
#include "cli/terminal.h"

#include "document/form_dates.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "document/output_check.h"
#include "document/unstored_fields.h"
#include "picture/photo_framing.h"
#include "picture/photo_image.h"

namespace velmora::cli {
namespace {

void warn(const std::string& form, const std::vector<std::string_view>& controls, std::string_view what)
{
    for (std::string_view control : controls)
        printErr(form + ": warning: " + std::string(control) + " " + std::string(what) + "\n");
}

} // namespace

int runWrite(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const std::string photoPath = takeOption(rest, "--photo");
    const bool fit = takeFlag(rest, "--fit");
    // --fit acts on the picture, so without --photo it is refused rather than ignored.
    if (rest.size() != 1 || (fit && photoPath.empty())) {
        printErr("usage: velmora-cli write FORM.lrm [--photo PICTURE [--fit]] < FORM.json\n");
        return kExitBadInput;
    }

    // The last argument turns exceptions off: malformed JSON comes back as a discarded value,
    // tested next.
    const nlohmann::json input = nlohmann::json::parse(readStandardInput(), nullptr, false);
    if (input.is_discarded()) {
        printErr("velmora-cli write: standard input is not valid JSON\n");
        return kExitBadInput;
    }
    const QString output = pathArgument(rest[0]);
    std::vector<QString> inputs;
    if (!photoPath.empty())
        inputs.push_back(pathArgument(photoPath));
    if (const auto refused = refuseOutput(refusedFormOutput(output, inputs)))
        return *refused;

    MemoryForm form;
    formFromJson(input, form);
    normalizeFormDates(form);
    if (!photoPath.empty()) {
        // inputs holds the photo's path whenever photoPath is not empty, so front() is valid here.
        PictureFile picture = loadPictureFile(inputs.front());
        // Framed and scaled as the photo dialog's frame starts out.
        if (fit)
            picture.image = PhotoFraming(picture.image).framed();
        form.setPhoto(photoFromImage(picture.kind, picture.image));
    }

    const LrmWriteReport report = writeLrmFiles(form, output);
    const std::string shown = shownPath(rest[0]);
    warn(shown, report.adjustedControls, "held characters a list entry cannot store; they were replaced");
    warn(shown, report.nonGbkControls, "holds characters without a GBK form, kept in GB18030 form");
    // Asked of the form itself, since the write report covers only the controls named in the two
    // warnings above.
    warn(shown, unstoredControlsWithText(form),
         "holds text that the form's file has no field for; it was not written");
    return kExitOk;
}

} // namespace velmora::cli

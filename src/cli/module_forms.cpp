// The command module for every command that neither draws nor decodes a
// picture, but export (module_export.cpp): it links Qt Core alone, so these
// commands load the fewest libraries. A photo that is no plain JPEG is
// decoded by the pictures module, loaded when such a photo first comes.

#include "cli/cli_command.h"
#include "cli/picture_module.h"

#include <array>

namespace velmora::cli {

int runShow(std::span<const std::string> args);
int runCheck(std::span<const std::string> args);
int runFix(std::span<const std::string> args);
int runReview(std::span<const std::string> args);

namespace {

// None of them needs a QCoreApplication.
constexpr std::array kFormCommands{
    Command{"show", runShow, withoutApplication, true},
    Command{"check", runCheck, withoutApplication, true},
    Command{"fix", runFix, withoutApplication},
    Command{"review", runReview, withoutApplication},
};

[[maybe_unused]] const bool decoderSet = (setPhotoDecoder(decodeWithPictureModule), true);

} // namespace

} // namespace velmora::cli

VELMORA_CLI_MODULE(velmora::cli::kFormCommands)

#include "cli/cli_command.h"

#include <array>

namespace velmora::cli {

int runShow(std::span<const std::string> args);
int runWrite(std::span<const std::string> args);

std::span<const Command> commands()
{
    static const std::array table{
        Command{"show", "show FORM.lrm [--partial]    print the form as JSON", runShow},
        Command{"write", "write FORM.lrm [--photo PICTURE]    save a form read as JSON from stdin", runWrite},
    };
    return table;
}

} // namespace velmora::cli

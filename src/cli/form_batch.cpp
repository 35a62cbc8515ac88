#include "cli/form_batch.h"

#include "cli/terminal.h"

#include "batch/form_list.h"
#include "files/file_system.h"

#include <algorithm>

namespace velmora::cli {

QStringList formArguments(const std::vector<std::string>& positional, bool recursive)
{
    QStringList arguments;
    for (const std::string& argument : positional)
        arguments.append(pathArgument(argument));
    return expandFormArguments(arguments, recursive);
}

bool namesFolder(const std::vector<std::string>& positional)
{
    return std::ranges::any_of(positional, [](const std::string& argument) {
        return fileStatus(pathArgument(argument)).kind == FileStatus::Kind::Folder;
    });
}

std::string unreadableLine(const QString& path, const QString& reason)
{
    return shownPath(path) + ": " + reason.toStdString() + "\n";
}

} // namespace velmora::cli

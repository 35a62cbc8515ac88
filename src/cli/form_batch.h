#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace velmora::cli {

/// The forms that a command's positional arguments name, in their order: a
/// file as given, a folder as its forms in agenda order (with
/// `recursive`, those of its subfolders too).
QStringList formArguments(const std::vector<std::string>& positional, bool recursive);

/// True when any of the arguments is a folder.
bool namesFolder(const std::vector<std::string>& positional);

/// The line that names a form that could not be read.
std::string unreadableLine(const QString& path, const QString& reason);

} // namespace velmora::cli

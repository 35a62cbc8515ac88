#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace velmora::cli {

/// The forms that a command's positional arguments name, in their order: a
/// file as given, a folder as its forms in agenda order (with
/// `recursive`, those of its subfolders too).
QStringList formArguments(const std::vector<std::string>& positional, bool recursive);

/// True when any of the arguments is a folder.
bool namesFolder(const std::vector<std::string>& positional);

/// Runs `work(i)` for every form of `paths` on as many cores as the memory
/// budget of reading lets for the largest of them; returns when all are
/// done. `work` must not throw.
void workOnForms(const QStringList& paths, const std::function<void(std::size_t)>& work);

/// The line that names a form that could not be read.
std::string unreadableLine(const QString& path, const QString& reason);

} // namespace velmora::cli

#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

/// The file in a folder of forms that keeps their agenda order: one file
/// name a line (a form in a subfolder by its path from the folder, with
/// "/"), as the bytes of the name (UTF-8, or GBK for a name copied from
/// Windows), a line break in a name written "\n" and a backslash "\\".
inline const QString kAgendaOrderFileName = QStringLiteral("表册顺序.txt");

/// The names the agenda order file of `folder` lists, in its order, blank
/// lines dropped (spaces in a name are kept); empty when there is no such
/// file.
/// Throws velmora::Error when the file exists but cannot be read.
QStringList readAgendaOrder(const QString& folder);

/// Writes the agenda order file of `folder` atomically. Throws velmora::Error.
void writeAgendaOrder(const QString& folder, const QStringList& names);

/// `names` in agenda order: first those that `order` lists, in its order,
/// then the others by name (Chinese collation, numbers by value). Names
/// that `order` lists but `names` lacks are passed over.
QStringList applyAgendaOrder(const QStringList& names, const QStringList& order);

/// The LRM files (extension ".lrm" in any letter case) of a folder, and
/// with `recursive` those of its subfolders, as paths relative to the
/// folder with "/", in the folder's agenda order. Throws velmora::Error
/// when the folder cannot be read.
QStringList listFolderForms(const QString& folder, bool recursive = false);

/// The forms that command-line arguments name, in their order: a file as
/// given, a folder replaced by its forms (listFolderForms, as paths with the
/// folder in front). Paths that are neither stay as they are, so that
/// reading them names the fault.
QStringList expandFormArguments(const QStringList& arguments, bool recursive = false);

} // namespace velmora

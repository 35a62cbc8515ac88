#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

/// The document name that "导出Word" proposes for a form: the day it was
/// opened (TodayText, YYYYMMDD) followed by the person's name, then
/// `extension` (".docx" or ".doc"). Characters that no file name may hold
/// become "_"; a form without a name is named after its LRM file
/// (`fallback`, the file's base name).
QString ProposedExportName(const QString& todayText, const QString& name, const QString& fallback,
                           const QString& extension);

/// `names` with every name that an earlier one already took (letter case
/// ignored, as on Windows) given a suffix before its extension: the second
/// "a.docx" becomes "a (2).docx", the third "a (3).docx", never one that is
/// already in the list.
QStringList DistinctFileNames(const QStringList& names);

} // namespace velmora

#pragma once

#include "print/report.h"

#include <QByteArrayView>
#include <QString>

namespace velmora::report {

/// Largest template file we read; ours is a few tens of kilobytes.
inline constexpr qint64 kMaxTemplateBytes = 1024 * 1024;
inline constexpr int kMaxTemplatePages = 16;
inline constexpr int kMaxTemplateObjects = 10000;

/// Reads a report template in our XML format (docs/report-template.md).
/// A file that is missing, unreadable, too large or not a valid template
/// throws velmora::Error whose text names the file and, for a fault inside
/// it, the line.
Report loadReportTemplate(const QString& path);

/// The same for a template already in memory; `path` names it in messages.
Report parseReportTemplate(QByteArrayView bytes, const QString& path);

/// Largest prepared report we read: a filled report with its photo.
inline constexpr qint64 kMaxPreparedReportBytes = 64 * 1024 * 1024;

/// Reads a prepared report that savePreparedReport wrote (report_file.h):
/// the same format, its fields filled and its pictures inside.
Report loadPreparedReport(const QString& path);

} // namespace velmora::report

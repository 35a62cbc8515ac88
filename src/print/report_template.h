#pragma once

#include "print/report.h"

#include <QByteArrayView>
#include <QString>

namespace velmora::report {

/// Largest template file we read; ours is a few tens of kilobytes.
inline constexpr qint64 kMaxTemplateBytes = 1024 * 1024;
inline constexpr int kMaxTemplatePages = 16;
inline constexpr int kMaxTemplateObjects = 10000;
/// A memo's or rich text's text: the longest field of a form, in lines as
/// many as no page can show.
inline constexpr qsizetype kMaxTextCharacters = 100'000;
inline constexpr qsizetype kMaxTextLines = 2'000;
/// The texts of all objects together: a form's fields many times over.
inline constexpr qsizetype kMaxReportCharacters = 1'000'000;
/// A picture's pixels, and those of all pictures together: the photo's limit.
inline constexpr qint64 kMaxPicturePixels = 16'000'000;

/// Reads a report template in our XML format (docs/report-template.md).
/// A file that is missing, unreadable, too large, beyond the limits above
/// or not a valid template throws velmora::Error whose text names the file
/// and, for a fault inside it, the line; so does one that the memory does
/// not hold.
Report loadReportTemplate(const QString& path);

/// The same for a template already in memory; `path` names it in messages.
Report parseReportTemplate(QByteArrayView bytes, const QString& path);

/// Largest prepared report we read: a filled report with its photo.
inline constexpr qint64 kMaxPreparedReportBytes = 64 * 1024 * 1024;

/// Reads a prepared report that savePreparedReport wrote (report_file.h):
/// the same format, its fields filled and its pictures inside.
Report loadPreparedReport(const QString& path);

/// The same for a prepared report already in memory; `path` names it in
/// messages.
Report parsePreparedReport(QByteArrayView bytes, const QString& path);

} // namespace velmora::report

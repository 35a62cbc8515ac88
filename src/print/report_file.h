#pragma once

#include "print/report.h"

#include <QByteArray>
#include <QString>

namespace velmora::report {

/// A prepared report in the report layer's own format (the template format
/// of docs/report-template.md): every page and object as filled for one
/// print, texts in place and pictures inside in PNG, so that it can be
/// shown and printed again without its form. loadPreparedReport() reads it.
QByteArray preparedReportXml(const Report& report);

/// Writes preparedReportXml() to `path` atomically; throws velmora::Error.
void savePreparedReport(const Report& report, const QString& path);

} // namespace velmora::report

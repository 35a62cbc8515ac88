#pragma once

#include <QString>
#include <QStringList>

/// What a command-line tool (pdfimages, pdftotext …) prints on standard
/// output; empty when it cannot run, takes over 30 s or fails.
QString toolOutput(const QString& tool, const QStringList& arguments);

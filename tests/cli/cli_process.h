#pragma once

#include <QStringList>

#include <string>

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs velmora-cli with the arguments and `input` on its standard input;
/// `environment` ("NAME=value") is added to the test's own.
CliResult runCli(const QStringList& arguments, const std::string& input = {},
                 const QStringList& environment = {});

/// Runs a POSIX shell script in `folder`, with $CLI naming velmora-cli:
/// for arguments that are bytes no QString can carry (GBK file names).
CliResult runShell(const QString& script, const QString& folder);

/// The example form in the source tree.
QString exampleForm();

/// A run of velmora-cli with what it cost.
struct MeasuredRun {
    int exitCode = -1;
    std::string err;
    long peakResidentKb = 0; ///< the child's largest resident set
    double seconds = 0;
};

/// Runs velmora-cli with standard input from `inputFile` (or /dev/null) and
/// measures its peak memory as the kernel counts it (wait4).
MeasuredRun runCliMeasured(const QStringList& arguments, const QString& inputFile = {});

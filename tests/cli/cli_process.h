#pragma once

#include <QStringList>

#include <string>

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs velmora-cli with the arguments and `input` on its standard input.
CliResult runCli(const QStringList& arguments, const std::string& input = {});

/// The example form in the source tree.
QString exampleForm();

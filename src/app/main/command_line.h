#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// `--version` and `--help`, answered on standard output before any window
/// or display is needed: the exit code when the command line asks for one of
/// them (before a "--"), nothing otherwise.
std::optional<int> answerInformationOptions(int argc, char* argv[]);

/// The forms that the arguments (after the program's name, once QApplication
/// has taken its own options out) name: every argument, "--" ending the
/// options. Null when an unknown option stands before the forms (told on
/// standard error).
std::optional<QStringList> formsToOpen(const QStringList& arguments);

} // namespace velmora

#pragma once

// LibreOffice reads what a document points to: pictures and frames linked
// by URL or by path, included files. A filter of the document's text cannot
// find every such link, so a conversion runs where there is nothing to
// reach: in a bubblewrap sandbox without a network, which sees the
// LibreOffice installation and the system's libraries read-only, its own
// /tmp and the conversion's private folder only.

#include <QString>
#include <QStringList>

namespace velmora {

/// Whether conversions must run in the sandbox.
enum class ConversionSandbox {
    Required, ///< a conversion fails when the sandbox cannot be made
    Off,      ///< run LibreOffice as it is, with the user's network and files
};

/// Required, unless the environment variable VELMORA_LIBREOFFICE_SANDBOX is
/// "off": the explicit choice of a user whose system cannot make the
/// sandbox (no bubblewrap, no namespaces).
ConversionSandbox defaultConversionSandbox();

/// The program and arguments that run `program` with `arguments` in the
/// sandbox, with `folder` (the conversion's private folder) writable and
/// `input` in it read-only. Throws velmora::Error, saying why and what the
/// user may do, when bubblewrap is missing or cannot make the sandbox here.
QStringList sandboxedCommand(const QString& program, const QStringList& arguments, const QString& folder,
                             const QString& input);

} // namespace velmora

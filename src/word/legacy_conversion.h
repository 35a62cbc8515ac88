#pragma once

#include "word/libreoffice_sandbox.h"

#include <QString>

#include <chrono>
#include <string>
#include <string_view>

namespace velmora {

/// How LibreOffice is run for a conversion.
struct ConversionOptions {
    /// The soffice program; empty: looked up on the search path.
    QString program;
    /// After this the whole process group is killed and the conversion fails.
    std::chrono::milliseconds timeout = std::chrono::seconds(120);
    /// Whether LibreOffice runs shut off from the network and the user's
    /// files (libreoffice_sandbox.h).
    ConversionSandbox sandbox = defaultConversionSandbox();
};

/// LibreOffice's soffice on the search path, or empty when it is not installed.
QString findLibreOffice();

/// Converts `input` with LibreOffice run headless and returns the bytes of
/// the file it wrote. `filter` is LibreOffice's target, e.g.
/// "docx:MS Word 2007 XML"; `extension` the extension of its output
/// ("docx"). Every conversion gets a private folder of its own, removed
/// afterwards, that holds its profile, its input and output and its
/// temporary files (TMPDIR and the like point there); after a time limit
/// the pipe LibreOffice keeps in the system's temporary folder is removed
/// too, so a killed conversion leaves nothing behind. The file name
/// reaches LibreOffice as an argument, never through a shell. Throws
/// velmora::Error when LibreOffice is missing, fails to start, passes the
/// time limit or leaves no output.
std::string convertWithLibreOffice(const QString& input, std::string_view filter, std::string_view extension,
                                   const ConversionOptions& options = {});

/// The same for a document held in memory, handed to LibreOffice as a file
/// with the given extension ("html", "rtf", "doc").
std::string convertBytesWithLibreOffice(const std::string& document, std::string_view sourceExtension,
                                        std::string_view filter, std::string_view extension,
                                        const ConversionOptions& options = {});

/// Where LibreOffice keeps the pipe of the instance that runs with the given
/// profile URL: it names the pipe after a digest of the URL.
QString libreOfficePipePath(const QString& profileUrl);

} // namespace velmora

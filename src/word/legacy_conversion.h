#pragma once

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
};

/// LibreOffice's soffice on the search path, or empty when it is not installed.
QString FindLibreOffice();

/// Converts `input` with LibreOffice run headless and returns the bytes of
/// the file it wrote. `filter` is LibreOffice's target, e.g.
/// "docx:MS Word 2007 XML"; `extension` the extension of its output
/// ("docx"). Every conversion gets its own temporary profile and work
/// folder, removed afterwards; the file name reaches LibreOffice as an
/// argument, never through a shell. Throws velmora::Error when LibreOffice
/// is missing, fails to start, passes the time limit or leaves no output.
std::string ConvertWithLibreOffice(const QString& input, std::string_view filter, std::string_view extension,
                                   const ConversionOptions& options = {});

} // namespace velmora

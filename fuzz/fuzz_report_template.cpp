// The report template reader on arbitrary bytes: a template or an error
// naming the file, never a crash.

#include "base/error.h"
#include "print/report_template.h"

#include "gui_application.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureGuiApplication();

    try {
        velmora::report::parseReportTemplate(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
            QStringLiteral("fuzz.rmf"));
    } catch (const velmora::Error&) {
    }
    return 0;
}

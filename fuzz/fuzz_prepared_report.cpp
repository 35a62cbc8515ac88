// The prepared-report reader (".vrp") on arbitrary bytes: a report within
// its limits or an error naming the file, never a crash.

#include "base/error.h"
#include "print/report_template.h"

#include "gui_application.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureGuiApplication();

    try {
        velmora::report::parsePreparedReport(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
            QStringLiteral("fuzz.vrp"));
    } catch (const velmora::Error&) {
    }
    return 0;
}

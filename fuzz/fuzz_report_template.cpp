// The report template reader on arbitrary bytes: a template or an error
// naming the file, never a crash.

#include "document/error.h"
#include "print/report_template.h"

#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_report_template";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's readers warn about every damaged input; the warnings are no finding.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    try {
        velmora::report::ParseReportTemplate(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
            QStringLiteral("fuzz.rmf"));
    } catch (const velmora::Error&) {
    }
    return 0;
}

// The photo reader on arbitrary bytes: a picture or an error, never a crash.

#include "document/error.h"
#include "document/photo.h"

#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_photo";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's readers warn about every damaged input; the warnings are no finding.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    std::optional<velmora::Photo> photo;
    try {
        velmora::LoadPhotoFromStream(std::string_view(reinterpret_cast<const char*>(data), size), photo);
    } catch (const velmora::Error&) {
    }
    return 0;
}

#pragma once

// For fuzz targets whose readers need a GUI application (pictures, fonts):
// one on Qt's offscreen platform, made at the first input, with Qt's own
// warnings about damaged input silenced, since they are no finding.

#include <QGuiApplication>

inline void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// main() of the GoogleTest executables that open windows: a widgets
// application on Qt's offscreen platform, with settings in a folder of their
// own.

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Nor the desktop's recent files.
    qputenv("XDG_DATA_HOME", QFile::encodeName(settings.path()));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

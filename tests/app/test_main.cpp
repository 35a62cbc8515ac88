// Runs the window tests on Qt's offscreen platform, with Qt's translations
// as the program loads them and settings in a folder of their own.

#include "app/main/translations.h"
#include "print/song_font.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

QObject* createMainWindowTest();
QObject* createEditorWindowTest();
QObject* createUserPromptsTest();

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    velmora::useChineseLocaleUnlessSystemIsChinese();
    QApplication application(argc, argv);
    velmora::installSongFontSubstitution();
    velmora::installQtTranslations(application);
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Nor the desktop's recent files.
    qputenv("XDG_DATA_HOME", QFile::encodeName(settings.path()));

    int failed = 0;
    for (QObject* test : {createMainWindowTest(), createEditorWindowTest(), createUserPromptsTest()}) {
        failed += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}

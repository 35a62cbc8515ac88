// Runs the window tests on Qt's offscreen platform.

#include "document/song_font.h"

#include <QApplication>
#include <QTest>

QObject* createMainWindowTest();
QObject* createEditorWindowTest();
QObject* createUserPromptsTest();

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    velmora::installSongFontSubstitution();

    int failed = 0;
    for (QObject* test : {createMainWindowTest(), createEditorWindowTest(), createUserPromptsTest()}) {
        failed += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}

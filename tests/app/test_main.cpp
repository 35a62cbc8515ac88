// Runs the window tests on Qt's offscreen platform, with Qt's translations
// as the program loads them and settings in a folder of their own.
//   test_app [CLASS] [QtTest options]
// runs the test class CLASS, or every class; ctest runs each class as a test
// of its own (tests/app/CMakeLists.txt), so that a failure names its class.

#include "app/main/translations.h"
#include "print/song_font.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <vector>

QObject* createMainWindowTest();
QObject* createEditorWindowTest();
QObject* createUserPromptsTest();

namespace {

struct TestClass {
    const char* name;
    QObject* (*create)();
};

const TestClass kTestClasses[] = {
    {"MainWindowTest", createMainWindowTest},
    {"EditorWindowTest", createEditorWindowTest},
    {"UserPromptsTest", createUserPromptsTest},
};

} // namespace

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

    // A first argument that is no option names the one class to run.
    const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    std::vector<char*> options(argv, argv + argc);
    if (only)
        options.erase(options.begin() + 1);
    int failed = 0;
    bool found = false;
    for (const TestClass& testClass : kTestClasses) {
        if (only && std::strcmp(only, testClass.name) != 0)
            continue;
        found = true;
        QObject* test = testClass.create();
        failed += QTest::qExec(test, int(options.size()), options.data());
        delete test;
    }
    if (!found) {
        std::fprintf(stderr, "test_app: no test class %s\n", only);
        return 1;
    }
    return failed == 0 ? 0 : 1;
}

#include "app/main/main_window.h"
#include "app/main/translations.h"
#include "files/file_path.h"
#include "print/song_font.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    velmora::useChineseLocaleUnlessSystemIsChinese();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    velmora::installSongFontSubstitution();
    velmora::installQtTranslations(application);

    // The first argument, when given, is the LRM file to open: on POSIX
    // systems its bytes as given (QApplication has taken its own options out
    // of argv), so that a name that is not UTF-8 opens too.
#ifdef Q_OS_WIN
    velmora::MainWindow window(QApplication::arguments().value(1));
#else
    velmora::MainWindow window(argc > 1 ? velmora::pathFromNative(argv[1]) : QString());
#endif
    window.show();
    return application.exec();
}

#include "app/main/main_window.h"
#include "app/main/translations.h"
#include "document/song_font.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    velmora::installSongFontSubstitution();
    velmora::installQtTranslations(application);

    // The first argument, when given, is the LRM file to open.
    velmora::TFrmMain window(QApplication::arguments().value(1));
    window.show();
    return application.exec();
}

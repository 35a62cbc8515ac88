#include "app/commands/subsystem_commands.h"
#include "app/main/main_window.h"
#include "app/main/test_edits.h"
#include "app/main/translations.h"
#include "app/prompts/recovery_prompts.h"
#include "base/error.h"
#include "files/file_path.h"
#include "print/song_font.h"
#include "recovery/recovery_autosave.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    velmora::useChineseLocaleUnlessSystemIsChinese();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    velmora::installSongFontSubstitution();
    velmora::installQtTranslations(application);

    // Unsaved changes are kept for after a crash; a state folder that cannot
    // be written is told of, and the program runs on without.
    std::unique_ptr<velmora::RecoveryService> recovery;
    QString recoveryFailure;
    try {
        recovery = std::make_unique<velmora::RecoveryService>();
    } catch (const velmora::Error& error) {
        recoveryFailure = QString::fromUtf8(error.what());
    }

    // The first argument, when given, is the LRM file to open: on POSIX
    // systems its bytes as given (QApplication has taken its own options out
    // of argv), so that a name that is not UTF-8 opens too.
#ifdef Q_OS_WIN
    velmora::MainWindow window(QApplication::arguments().value(1));
#else
    velmora::MainWindow window(argc > 1 ? velmora::pathFromNative(argv[1]) : QString());
#endif
    velmora::installSubsystemCommands(window);
    window.setRecoveryService(recovery.get());
    window.show();
    if (!recoveryFailure.isEmpty())
        velmora::tellOfFailedRecoveryWrite(&window, recoveryFailure);
    velmora::applyTestEditsWhenAsked(window);
    return application.exec();
}

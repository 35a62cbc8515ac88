#include "app/commands/subsystem_commands.h"
#include "app/editor/page_face.h"
#include "app/main/command_line.h"
#include "app/main/lazy_icon_style.h"
#include "app/main/main_window.h"
#include "app/main/painting_threads.h"
#include "app/main/single_instance.h"
#include "app/main/startup_probe.h"
#include "app/main/test_edits.h"
#include "app/main/translations.h"
#include "app/prompts/recovery_prompts.h"
#include "base/error.h"
#include "files/file_path.h"
#include "print/font_configuration.h"
#include "print/song_font.h"
#include "recovery/recovery_autosave.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include <memory>
#include <optional>

int main(int argc, char* argv[])
{
    if (const std::optional<int> exitCode = velmora::answerInformationOptions(argc, argv))
        return *exitCode;
    velmora::useChineseLocaleUnlessSystemIsChinese();
    // Read while the application connects to the window system.
    velmora::FontConfigurationAhead fontConfiguration;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setStyle(new velmora::LazyIconStyle);

    // The forms as given: on POSIX systems their bytes (QApplication has
    // taken its own options out of argv), so that a name that is not UTF-8
    // opens too.
#ifdef Q_OS_WIN
    const QStringList arguments = QApplication::arguments().mid(1);
#else
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << velmora::pathFromNative(argv[i]);
#endif
    const std::optional<QStringList> forms = velmora::formsToOpen(arguments);
    if (!forms)
        return 2;

    // Named from the folder the program was started in: a running program
    // may be in another.
    QStringList absolute;
    for (const QString& form : *forms)
        absolute << QDir::current().absoluteFilePath(form);
    velmora::SingleInstance instance;
    if (instance.handOverOrListen(absolute))
        return 0;

    velmora::startPaintingThreadsAhead();
    velmora::reportFirstFormPaintWhenAsked();
    velmora::installQtTranslations(application);
    std::optional<velmora::FrontPageFaceAhead> pageFace; // outlives the window, not the application

    // Unsaved changes are kept for after a crash; a state folder that cannot
    // be written is told of, and the program runs on without.
    std::unique_ptr<velmora::RecoveryService> recovery;
    QString recoveryFailure;
    try {
        recovery = std::make_unique<velmora::RecoveryService>();
    } catch (const velmora::Error& error) {
        recoveryFailure = QString::fromUtf8(error.what());
    }

    fontConfiguration.wait();
    velmora::installSongFontSubstitution();
    velmora::MainWindow window(absolute);
    // The first form window's front page is drawn on a worker while the
    // window is built; begun once the main window has its fonts, which the
    // two threads would otherwise take turns to make.
    if (!absolute.isEmpty() && QGuiApplication::primaryScreen())
        pageFace.emplace(QGuiApplication::primaryScreen()->devicePixelRatio());
    velmora::installSubsystemCommands(window);
    window.setRecoveryService(recovery.get());
    QObject::connect(&instance, &velmora::SingleInstance::formsReceived, &window,
                     [&window](const QStringList& handed) {
                         window.openForms(handed);
                         if (window.isMinimized())
                             window.showNormal();
                         window.raise();
                         window.activateWindow();
                     });
    window.show();
    if (!recoveryFailure.isEmpty())
        velmora::tellOfFailedRecoveryWrite(&window, recoveryFailure);
    velmora::applyTestEditsWhenAsked(window);
    return application.exec();
}

// The main window on a real X display with a window manager
// (scripts/with-display.sh): what offscreen tests cannot see, such as where
// the window manager puts the windows and what reaches the screen.

#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "app/main/translations.h"
#include "print/song_font.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;

namespace {

const QString kExampleForm = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// Waits until the window manager has given the window the size asked for.
bool resizeAndWait(QWidget& window, QSize size)
{
    window.resize(size);
    return QTest::qWaitFor([&] { return window.size() == size; }, 5000) && (QTest::qWait(300), true);
}

} // namespace

class WindowSystemTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).clear(); }

    // A second form, opened while the first is maximised, fills the client
    // area on the screen, at two sizes of the main window.
    void secondFormFillsTheClientArea()
    {
        MainWindow window;
        installSubsystemCommands(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openLrm(kExampleForm);
        EditorWindow* second = window.newDocument();
        auto* sub = qobject_cast<QMdiSubWindow*>(second->parentWidget());
        QWidget* viewport = window.mdiArea()->viewport();
        const QColor background = window.mdiArea()->background().color();
        for (const QSize size : {QSize(690, 563), QSize(1100, 850)}) {
            QVERIFY(resizeAndWait(window, size));
            QVERIFY(sub->isMaximized());
            QCOMPARE(sub->geometry(), viewport->rect());
            // On the screen, the client area's far corner shows the form's
            // window, not the empty client area behind it.
            const QPoint corner = viewport->mapToGlobal(viewport->rect().bottomRight() - QPoint(3, 3));
            const QImage shot = window.screen()->grabWindow(0, corner.x(), corner.y(), 1, 1).toImage();
            QVERIFY(shot.pixelColor(0, 0) != background);
        }
    }

    // The message for a missing file named on the command line stands in
    // the middle of the main window, wherever the window manager put it.
    void missingFileMessageIsCentredOnTheMainWindow()
    {
        MainWindow window({QStringLiteral("/nonexistent/缺少.lrm")});
        installSubsystemCommands(window);
        window.resize(800, 600);
        QPoint boxCentre;
        QString text;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            QTest::qWait(300);
            boxCentre = box->frameGeometry().center();
            text = box->text();
            box->accept();
        });
        poll.start(50);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return !text.isEmpty(); }, 10000));
        QVERIFY(text.endsWith(QStringLiteral(" 不存在，请检查！")));
        const QPoint offset = boxCentre - window.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() < 40,
                 qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    }
};

int main(int argc, char* argv[])
{
    velmora::useChineseLocaleUnlessSystemIsChinese();
    QApplication application(argc, argv);
    velmora::installSongFontSubstitution();
    velmora::installQtTranslations(application);
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Nor the desktop's recent files.
    qputenv("XDG_DATA_HOME", QFile::encodeName(settings.path()));
    WindowSystemTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_system.moc"

// The main window on a real X display with a window manager
// (scripts/with-display.sh): what offscreen tests cannot see, such as where
// the window manager puts the windows and what reaches the screen.

#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_page.h"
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
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;

namespace {

const QString kExampleForm = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// What the screen shows at `point` of `widget`.
QColor screenPixel(const QWidget& widget, QPoint point)
{
    const QPoint global = widget.mapToGlobal(point);
    return widget.screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

QMdiSubWindow* subWindowOf(EditorWindow* editor)
{
    return qobject_cast<QMdiSubWindow*>(editor->parentWidget());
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
        QMdiSubWindow* sub = subWindowOf(window.newDocument());
        QWidget* viewport = window.mdiArea()->viewport();
        const QColor background = window.mdiArea()->background().color();
        for (const QSize size : {QSize(690, 563), QSize(1100, 850)}) {
            window.resize(size);
            QTRY_COMPARE_WITH_TIMEOUT(window.size(), size, 5000);
            QVERIFY(sub->isMaximized());
            QTRY_COMPARE(sub->geometry(), viewport->rect());
            // On the screen, the client area's far corner shows the form's
            // window, not the empty client area behind it.
            const QPoint corner = viewport->rect().bottomRight() - QPoint(3, 3);
            QTRY_VERIFY(screenPixel(*viewport, corner) != background);
        }
    }

    // A maximised editor window fills the client area and follows it
    // whatever the main window does: maximised, made normal, resized, for
    // the first window and a second, and after 级联窗口 when maximised
    // again. On the screen its page stands in its middle on the page's
    // face colour up to the window's edge, no blank beside it.
    void maximisedEditorFollowsTheMainWindow()
    {
        MainWindow window;
        installSubsystemCommands(window);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* viewport = window.mdiArea()->viewport();
        // Each step waits for the window manager, then for the paint.
        const auto fillsTheClientArea = [&](EditorWindow* editor) {
            QMdiSubWindow* sub = subWindowOf(editor);
            QTRY_VERIFY(sub->isMaximized());
            QTRY_COMPARE(sub->geometry(), viewport->rect());
            QScrollArea* box = editor->scrollBox(Page::Front);
            QWidget* shown = box->viewport();
            const int besideBar =
                box->verticalScrollBar()->isVisible() ? box->verticalScrollBar()->width() : 0;
            QTRY_COMPARE(shown->mapTo(sub, shown->rect().topRight()).x(), sub->rect().right() - besideBar);
            QVERIFY(qAbs(editor->pagePanel(Page::Front)->geometry().center().x() -
                         shown->rect().center().x()) <= 1);
            QTRY_COMPARE(screenPixel(*shown, QPoint(shown->width() - 4, shown->height() / 2)), kPageFace);
        };
        const QSize normal(900, 700);
        const auto maximiseAndBack = [&](EditorWindow* editor) {
            window.showMaximized();
            QTRY_VERIFY(window.isMaximized() && window.width() > normal.width());
            fillsTheClientArea(editor);
            if (QTest::currentTestFailed())
                return;
            window.showNormal();
            QTRY_VERIFY(!window.isMaximized() && window.width() < viewport->screen()->size().width() - 100);
            window.resize(normal);
            QTRY_COMPARE(window.size(), normal);
            fillsTheClientArea(editor);
        };
#define STEP(call)                                                                                           \
    call;                                                                                                    \
    if (QTest::currentTestFailed())                                                                          \
        QFAIL("at " #call);

        EditorWindow* first = window.openLrm(kExampleForm);
        STEP(fillsTheClientArea(first));
        STEP(maximiseAndBack(first));
        EditorWindow* second = window.newDocument();
        STEP(fillsTheClientArea(second));
        STEP(maximiseAndBack(second));

        window.action(ActionId::WindowCascade1)->trigger();
        QVERIFY(!subWindowOf(second)->isMaximized());
        subWindowOf(first)->showMaximized();
        STEP(fillsTheClientArea(first));
        STEP(maximiseAndBack(first));
        window.mdiArea()->setActiveSubWindow(subWindowOf(second));
        STEP(fillsTheClientArea(second));
#undef STEP
    }

    // Without saved geometry the main window shows the front page whole,
    // within the screen, on a screen large enough (the 1280 × 1024 of
    // scripts/with-display.sh); on a smaller one it is maximised.
    void firstStartShowsAPageWhole()
    {
        MainWindow window({kExampleForm});
        installSubsystemCommands(window);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.activeEditor(), 10000);
        const QRect room = window.screen()->availableGeometry();
        if (room.width() < 1100 || room.height() < 1000) {
            QTRY_VERIFY(window.isMaximized());
            return;
        }
        QVERIFY(!window.isMaximized());
        QTRY_VERIFY(room.contains(window.frameGeometry()));
        QScrollArea* box = window.activeEditor()->scrollBox(Page::Front);
        QTRY_COMPARE(box->verticalScrollBar()->maximum(), 0);
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        QVERIFY(box->viewport()->rect().contains(window.activeEditor()->pagePanel(Page::Front)->geometry()));
    }

    // The message for a missing file named on the command line stands in
    // the middle of the main window, wherever the window manager put it
    // (it may place the box a moment after showing it).
    void missingFileMessageIsCentredOnTheMainWindow()
    {
        MainWindow window({QStringLiteral("/nonexistent/缺少.lrm")});
        installSubsystemCommands(window);
        window.resize(800, 600);
        QPoint offset;
        QString text;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                shown && shown->isVisible()) {
                poll.stop();
                // Inside the box's own event loop: it is closed whatever
                // the wait finds, and the test goes on to judge the offset.
                (void)QTest::qWaitFor(
                    [&] {
                        return (shown->frameGeometry().center() - window.frameGeometry().center())
                                   .manhattanLength() < 40;
                    },
                    5000);
                offset = shown->frameGeometry().center() - window.frameGeometry().center();
                text = shown->text();
                shown->accept();
            }
        });
        poll.start(50);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 15000);
        QVERIFY(text.endsWith(QStringLiteral(" 不存在，请检查！")));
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

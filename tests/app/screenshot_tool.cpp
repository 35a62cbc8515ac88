// Shows a form in the program's main window on the current display and saves
// a screenshot of each page, taken from the screen: front.png and back.png.
//
//     velmora_screenshot FORM.lrm OUTPUT_FOLDER

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "document/song_font.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>

namespace {

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool saveScreenOf(const QWidget& window, const QString& path)
{
    const QRect frame = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return shot.save(path);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        err << "usage: velmora_screenshot FORM.lrm OUTPUT_FOLDER\n";
        return 2;
    }
    velmora::installSongFontSubstitution();

    // Tall enough for a whole page below the menu, toolbar and tabs.
    velmora::TFrmMain window(arguments[1]);
    window.setGeometry(0, 0, 960, 960);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.activeEditor() && waited.elapsed() < 10000)
        settle(100);
    settle(700); // let the window manager, if any, and the paint catch up
    velmora::TMDIChild* editor = window.activeEditor();
    if (!editor) {
        err << "velmora_screenshot: the form did not open\n";
        return 1;
    }

    const QDir output(arguments[2]);
    for (const auto& [page, name] : {std::pair{0, "front.png"}, std::pair{1, "back.png"}}) {
        editor->pages()->setCurrentIndex(page);
        settle(700);
        if (!saveScreenOf(window, output.filePath(QString::fromLatin1(name)))) {
            err << "velmora_screenshot: cannot write " << output.filePath(QString::fromLatin1(name)) << "\n";
            return 1;
        }
    }
    return 0;
}

// Shows a form in the program's main window on the current display and saves
// a screenshot of each page, taken from the screen: front.png and back.png;
// then types three faults into the resume and saves resume-marks.png, with the
// marks of the live check and the tooltip of one of them; then opens a second
// form (two-forms.png) and its save dialog (save-dialog.png); last, a folder
// of forms in the folder view (folder-view.png). Between the pages and the
// resume, the maximised editor in a main window of 1600 × 1000 and of
// 800 × 600 (maximised-1600x1000.png, maximised-800x600.png): the display
// must be larger than 1600 × 1000 (scripts/screenshot.sh makes it so).
//
//     velmora_screenshot FORM.lrm OUTPUT_FOLDER

#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/folder/folder_forms_model.h"
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"
#include "app/main/translations.h"
#include "app/prompts/file_dialogs.h"
#include "base/gbk.h"
#include "document/form_document.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "print/song_font.h"
#include "resume/resume_live_check.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QToolTip>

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
    if (!window.isVisible())
        return false;
    const QRect frame = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return shot.save(path, "PNG", 0); // compressed as far as PNG goes: the files live in the repository
}

// Replaces the first `from` on line `line` of the resume box by `to`, as
// the user would type it.
void retype(QTextEdit& box, int line, const QString& from, const QString& to)
{
    const QTextBlock block = box.document()->findBlockByNumber(line);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + int(block.text().indexOf(from)));
    cursor.setPosition(cursor.position() + int(from.size()), QTextCursor::KeepAnchor);
    cursor.insertText(to);
}

// A folder "干部任免表" in `parent` with the example form, five forms made
// from it and one that cannot be read.
QString makeFolderOfForms(const QString& parent, const QString& example)
{
    const QString folder = QDir(parent).filePath(QStringLiteral("干部任免表"));
    QDir().mkpath(folder);
    QFile::copy(example, QDir(folder).filePath(QFileInfo(example).fileName()));
    struct Person {
        const char* name;
        const char* sex;
        const char* birth;
        const char* current;
        const char* proposed;
        const char* removed;
    };
    for (const Person& person : {
             Person{"李文静", "女", "197803", "东江市教育局副局长", "东江市教育局局长", "东江市教育局副局长"},
             Person{"王建国", "男", "196511", "东江市财政局局长", "东江市人大常委会委员", "东江市财政局局长"},
             Person{"陈晓燕", "女", "198207", "东江市卫生健康委员会科长", "东江市卫生健康委员会副主任", ""},
             Person{"刘志强", "男", "197409", "东江市交通运输局副局长", "东江市交通运输局局长",
                    "东江市交通运输局副局长"},
             Person{"赵海峰", "男", "198612", "东江市规划局规划科科长", "东江市规划局副局长",
                    "东江市规划局规划科科长"},
         }) {
        velmora::MemoryForm form;
        velmora::loadLrmTexts(form, example);
        for (const auto& [control, text] : {std::pair{"MemXingMing", person.name},
                                            {"MemXingBie", person.sex},
                                            {"MemShengYue", person.birth},
                                            {"MemXianRen", person.current},
                                            {"MemNiRen", person.proposed},
                                            {"MemNiMian", person.removed}})
            form.setText(control, velmora::gbk::fromUtf8(text));
        velmora::writeLrmFiles(
            form, QDir(folder).filePath(QString::fromUtf8(person.name) + QStringLiteral(".lrm")));
    }
    QFile damaged(QDir(folder).filePath(QStringLiteral("周明.lrm")));
    if (damaged.open(QIODevice::WriteOnly))
        damaged.write("\"only\",\"two\"\r\n");
    return folder;
}

} // namespace

int main(int argc, char* argv[])
{
    velmora::useChineseLocaleUnlessSystemIsChinese();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        err << "usage: velmora_screenshot FORM.lrm OUTPUT_FOLDER\n";
        return 2;
    }
    velmora::installSongFontSubstitution();
    velmora::installQtTranslations(application);
    // The user's own settings are neither read nor changed.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Nor the desktop's recent files.
    qputenv("XDG_DATA_HOME", QFile::encodeName(settings.path()));

    // Tall enough for a whole page below the menu, toolbar and tabs.
    // The form is shown from a copy in a folder of its own, "/任免表" where
    // that can be made, so that no folder of the machine shows in captions
    // and dialogs.
    const QTemporaryDir fallback;
    const bool atRoot = QDir::root().mkdir(QStringLiteral("任免表"));
    QDir folder(atRoot ? QStringLiteral("/任免表") : fallback.path());
    const QString form = folder.filePath(QFileInfo(arguments[1]).fileName());
    for (const QString& file : {arguments[1], velmora::photoFilePath(arguments[1], true)})
        QFile::copy(file, folder.filePath(QFileInfo(file).fileName()));
    const auto removeCopy = qScopeGuard([&] {
        if (atRoot)
            folder.removeRecursively();
    });

    velmora::MainWindow window({form});
    velmora::installSubsystemCommands(window);
    window.resize(960, 960);
    window.move(0, 0); // the frame, title bar and all, in the top-left corner
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.activeEditor() && waited.elapsed() < 10000)
        settle(100);
    settle(700); // let the window manager, if any, and the paint catch up
    velmora::EditorWindow* editor = window.activeEditor();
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

    // The maximised editor at two sizes of the main window: the page in the
    // middle of the window, nothing beside it left blank or cut off.
    editor->pages()->setCurrentIndex(0);
    for (const auto& [size, name] : {std::pair{QSize(1600, 1000), "maximised-1600x1000.png"},
                                     std::pair{QSize(800, 600), "maximised-800x600.png"}}) {
        window.resize(size);
        waited.restart();
        while (window.size() != size && waited.elapsed() < 5000)
            settle(100);
        settle(700);
        if (!saveScreenOf(window, output.filePath(QString::fromLatin1(name)))) {
            err << "velmora_screenshot: cannot write " << output.filePath(QString::fromLatin1(name)) << "\n";
            return 1;
        }
    }
    window.resize(960, 960);
    settle(700);

    // The example form's resume with a stray half-width note, a gap between
    // two entries and a note outside its entry.
    editor->pages()->setCurrentIndex(0);
    QTextEdit& box = *editor->resumeBox();
    retype(box, 1, QStringLiteral("助理工程师"), QStringLiteral("助理工程师(见习)"));
    retype(box, 3, QStringLiteral("2003.06"), QStringLiteral("2003.09"));
    retype(box, 5, QStringLiteral("2012.07"), QStringLiteral("2016.07"));
    settle(velmora::ResumeLiveCheck::kPauseMilliseconds + 400);
    const QTextBlock note = box.document()->findBlockByNumber(5);
    QTextCursor noteEnd(note);
    noteEnd.movePosition(QTextCursor::EndOfBlock);
    const QPoint below(box.viewport()->width() / 4, box.cursorRect(noteEnd).bottom() + 4);
    QToolTip::showText(box.viewport()->mapToGlobal(below),
                       editor->resumeLiveCheck()->messagesOnLine(5).join(u'\n'), box.viewport());
    settle(700);
    const QString marks = output.filePath(QStringLiteral("resume-marks.png"));
    if (!saveScreenOf(window, marks)) {
        err << "velmora_screenshot: cannot write " << marks << "\n";
        return 1;
    }
    QToolTip::hideText();

    // A second form fills the client area as the first does.
    window.resize(800, 640);
    velmora::EditorWindow* second = window.newDocument();
    second->document()->setText("MemXingMing", velmora::gbk::fromUtf8("李文静"));
    // With "窗口" open, listing both.
    QMenu* windows = window.menuBar()->findChild<QMenu*>(QStringLiteral("Window1"));
    windows->popup(
        window.menuBar()->mapToGlobal(window.menuBar()->actionGeometry(windows->menuAction()).bottomLeft()));
    settle(700);
    const QString twoForms = output.filePath(QStringLiteral("two-forms.png"));
    if (!saveScreenOf(window, twoForms)) {
        err << "velmora_screenshot: cannot write " << twoForms << "\n";
        return 1;
    }
    windows->hide();

    // The form's save dialog, in Chinese, shot while it waits for a name.
    const QString saveDialog = output.filePath(QStringLiteral("save-dialog.png"));
    bool saved = false;
    QTimer::singleShot(1500, &window, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            saved = saveScreenOf(*dialog, saveDialog);
            dialog->reject();
        }
    });
    velmora::userPrompts().chooseFile(&window, velmora::dialogs::SaveLRMDialog, form);
    if (!saved) {
        err << "velmora_screenshot: cannot write " << saveDialog << "\n";
        return 1;
    }

    // The folder view of a folder of forms, wide enough for every column.
    const QTemporaryDir forms;
    window.resize(1240, 560);
    velmora::FolderWindow* view =
        velmora::showFolderView(window, makeFolderOfForms(forms.path(), arguments[1]));
    view->parentWidget()->showMaximized();
    waited.restart();
    while (view->forms()->isReading() && waited.elapsed() < 10000)
        settle(100);
    settle(700);
    const QString folderView = output.filePath(QStringLiteral("folder-view.png"));
    if (!saveScreenOf(window, folderView)) {
        err << "velmora_screenshot: cannot write " << folderView << "\n";
        return 1;
    }
    return 0;
}

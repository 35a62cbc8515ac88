/*
 * Runs the program's real modal prompts and checks what they show and return. A prompt call blocks
 * in its own event loop, so a test first queues a zero-delay single shot and then makes the call.
 * The queued lambda runs inside that loop, finds the dialog as the active modal widget, copies
 * what it needs into captured locals and closes it. Only then does the call return, and the test
 * compares the locals. The last test, on failed settings writes, collects the errors with
 * ScriptedPrompts instead.
 */
#include "app/prompts/file_dialogs.h"
#include "app/prompts/program_settings.h"
#include "app/prompts/user_prompts.h"
#include "files/file_path.h"
#include "scripted_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace velmora;

// QTest runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the test of the same name, which reads them with QFETCH.
class UserPromptsTest : public QObject {
    Q_OBJECT

private slots:
    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The form's and the document's files are named alike in every dialog.
        QTest::newRow("open") << dialogs::OpenDialog.filter << QStringList{"任免表文件 (*.lrm)"};
        QTest::newRow("save") << dialogs::SaveLRMDialog.filter << QStringList{"任免表文件 (*.lrm)"};
        QTest::newRow("open Word") << dialogs::OpenWordDialog.filter
                                   << QStringList{"Word文档 (*.docx *.doc)"};
        QTest::newRow("save Word") << dialogs::SaveWordDialog.filter
                                   << QStringList{"Word文档 (*.docx *.doc)"};
        // A description that already names its pattern is kept as it is. Appending the pattern
        // again would give "LRM Files(*.lrm) (*.lrm)".
        QTest::newRow("pattern in the description")
            << QStringLiteral("LRM Files(*.lrm)|*.lrm") << QStringList{"LRM Files(*.lrm)"};
        // Descriptions and patterns alternate between the bars, so four parts make two filters.
        // Within a pattern the semicolons become the spaces that Qt expects: "*.jpg;*.jpeg" turns
        // into "(*.jpg *.jpeg)".
        QTest::newRow("several patterns and filters") << QStringLiteral("JPEG|*.jpg;*.jpeg|位图|*.bmp")
                                                      << QStringList{"JPEG (*.jpg *.jpeg)", "位图 (*.bmp)"};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(qtNameFilters(filter), expected);
    }

    // Qt's own dialogs and buttons speak Chinese, whatever the system's
    // language (the tests run without one).
    void qtDialogsSpeakChinese()
    {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QFileDialog dialog;
        // The accept button's default caption depends on the mode, so the mode is set before the
        // label is read.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QCOMPARE(dialog.labelText(QFileDialog::Accept), QStringLiteral("保存(&S)"));
    }

    // The file dialog's columns, which Qt formats by the system locale, read
    // in Chinese too: the tests run with an English system language.
    void fileDialogColumnsReadInChinese()
    {
        QCOMPARE(QLocale::system().language(), QLocale::Chinese);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("张明远.lrm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 981 bytes stay below the first larger unit, so the size column shows the exact number
        // with the word for bytes.
        file.write(QByteArray(981, 'x'));
        // Closing flushes the bytes, so the model finds the final size and modification time.
        file.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("任免表")));

        QFileSystemModel model;
        // The model reads folders in a background thread. The spy must exist before setRootPath()
        // starts the reading, and the rows are there only after the signal.
        QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
        const QModelIndex folder = model.setRootPath(dir.path());
        QVERIFY(loaded.wait(5000));
        // index() with a path gives the name column. The siblings checked below are 1 for the
        // size, 2 for the kind and 3 for the date.
        const QModelIndex form = model.index(file.fileName());
        const QModelIndex subfolder = model.index(dir.filePath(QStringLiteral("任免表")));
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        QCOMPARE(model.rowCount(folder), 2);
        QCOMPARE(model.data(form.siblingAtColumn(1)).toString(), QStringLiteral("981 字节"));
        QCOMPARE(model.data(form.siblingAtColumn(3)).toString(),
                 chinese.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
        QCOMPARE(model.data(subfolder.siblingAtColumn(2)).toString(), QStringLiteral("文件夹"));

        // Once the dialog lists the folder, its kind and date columns are as
        // wide as the list needs for what they show.
        bool listed = false;
        // The second half checks the dialog itself. The lambda runs once chooseFile() below has
        // entered its event loop.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The macros below leave the lambda early when they fail. The guard rejects the dialog
            // on those paths too, as otherwise chooseFile() would not return.
            const auto close = qScopeGuard([dialog] { dialog->reject(); });
            auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(list);
            const QModelIndex shown = list->rootIndex();
            // The dialog fills its list in the background as well. The two rows are the form and
            // the subfolder made above.
            QTRY_COMPARE(list->model()->rowCount(shown), 2);
            // What a column's texts need, as the list measures them.
            const QAbstractItemView* view = list;
            // QTreeView makes sizeHintForColumn() protected, so it is called through the base
            // class, where it is public. The hint must be positive, or the width check below would
            // hold for a column of any width.
            QVERIFY(view->sizeHintForColumn(2) > 0);
            // Gives the pixels a column is short of: a hint of 120 in a section of 100 gives 20,
            // and zero or less means that the texts fit.
            const auto lacking = [&](int column) {
                return view->sizeHintForColumn(column) - list->header()->sectionSize(column);
            };
            QTRY_VERIFY2(lacking(2) <= 0 && lacking(3) <= 0,
                         qPrintable(QStringLiteral("%1, %2").arg(lacking(2)).arg(lacking(3))));
            // Reached only when every check above has passed. It also shows that the lambda ran at
            // all.
            listed = true;
        });
        // The preset is a full path, so the dialog opens in the temporary folder.
        userPrompts().chooseFile(nullptr, dialogs::SaveLRMDialog, file.fileName());
        QVERIFY(listed);
    }

    // Messages show "确定"; errors carry the warning icon, questions the
    // question icon.
    void messageBoxes_data()
    {
        // The kind selects the call under test: 0 is showMessage(), 1 is showError() and 2 is
        // ask().
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("message") << 0 << int(QMessageBox::Information) << QStringList{"确定"};
        QTest::newRow("error") << 1 << int(QMessageBox::Warning) << QStringList{"确定"};
        QTest::newRow("question") << 2 << int(QMessageBox::Question) << QStringList{"保存", "取消"};
    }
    void messageBoxes()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        // No QMessageBox icon has the value -1, so the comparison fails if the lambda never saw a
        // box.
        int shownIcon = -1;
        QStringList shownButtons;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownIcon = int(box->icon());
            for (QAbstractButton* button : box->buttons())
                shownButtons << button->text();
            // Any button ends the box's event loop. Which answer ask() returns is not checked
            // here.
            box->buttons().constLast()->click();
        });
        const QString text = QStringLiteral("文件 a.lrm 已损坏");
        if (kind == 0)
            userPrompts().showMessage(nullptr, text);
        else if (kind == 1)
            userPrompts().showError(nullptr, text);
        else
            userPrompts().ask(nullptr, text, {QStringLiteral("保存"), QStringLiteral("取消")});
        QCOMPARE(shownIcon, icon);
        // The order of buttons() depends on the roles and the platform's layout, so both lists are
        // sorted and only the captions count.
        shownButtons.sort();
        buttons.sort();
        QCOMPARE(shownButtons, buttons);
    }

    // A long report scrolls in a box of its own, closed by "确定", with
    // buttons to save and print it; given a text of the faults only, a
    // check box shows that instead.
    void reportBox()
    {
        QStringList lines;
        for (int i = 0; i < 500; ++i)
            lines << QStringLiteral("【表%1】通过").arg(i);
        QString shown;
        QString faultsShown;
        QString title;
        QStringList captions;
        QTimer::singleShot(0, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box->objectName() != QStringLiteral("ReportBox"))
                return;
            title = box->windowTitle();
            auto* view = box->findChild<QPlainTextEdit*>();
            shown = view->toPlainText();
            // Without the check box faultsShown stays empty and the comparison after the call
            // fails.
            if (auto* onlyFaults = box->findChild<QCheckBox*>(QStringLiteral("OnlyFaults"))) {
                // The view is read straight after the toggle, so its text must change at once,
                // without another turn of the event loop.
                onlyFaults->setChecked(true);
                faultsShown = view->toPlainText();
            }
            QPushButton* ok = nullptr;
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                captions << button->text();
                if (button->text() == QStringLiteral("确定"))
                    ok = button;
            }
            // If the button is missing, the box is rejected so that the call still returns. The
            // list of captions then shows what was wrong.
            if (ok)
                ok->click();
            else
                static_cast<QDialog*>(box)->reject();
        });
        // The last argument is the text of the faults only, and passing it is what brings up the
        // check box.
        userPrompts().showReport(nullptr, QStringLiteral("检查结果"), lines.join(u'\n'),
                                 QStringLiteral("无"));
        QCOMPARE(title, QStringLiteral("检查结果"));
        QCOMPARE(shown, lines.join(u'\n'));
        QCOMPARE(faultsShown, QStringLiteral("无"));
        captions.sort();
        QCOMPARE(captions, (QStringList{"保存(&S)…", "打印(&P)…", "确定"}));
    }

    // A dialog starts in the folder it used last, offering the preset name;
    // a preset with a folder starts there.
    void dialogsRememberTheirFolder()
    {
        QTemporaryDir last;
        QTemporaryDir other;
        // The folder is remembered under the dialog's own name, the same key that is read back at
        // the end.
        settings::setDialogFolder(QStringLiteral("SaveLRMDialog"), last.path());
        // Opens the save dialog with the preset, cancels it and returns "folder|selected file", so
        // that one comparison covers both.
        auto startOf = [&](const QString& preset) {
            QString shown;
            QTimer::singleShot(0, this, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // value(0) gives an empty string when nothing is selected, where indexing the list
                // would assert.
                shown = dialog->directory().absolutePath() + u'|' + dialog->selectedFiles().value(0);
                dialog->reject();
            });
            userPrompts().chooseFile(nullptr, dialogs::SaveLRMDialog, preset);
            return shown;
        };
        QCOMPARE(startOf(QStringLiteral("张三.lrm")),
                 last.path() + u'|' + last.filePath(QStringLiteral("张三.lrm")));
        const QString beside = other.filePath(QStringLiteral("李四.lrm"));
        // The preset's own folder wins over the remembered one, which is still that of the first
        // temporary folder.
        QCOMPARE(startOf(beside), other.path() + u'|' + beside);

        // Choosing a file remembers its folder.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // accept() is protected in QFileDialog, but as a slot it can be called through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // The chosen file does not exist, so no question about replacing it comes between accept()
        // and the return.
        QCOMPARE(userPrompts().chooseFile(nullptr, dialogs::SaveLRMDialog, beside), beside);
        QCOMPARE(settings::dialogFolder(QStringLiteral("SaveLRMDialog")), other.path());
    }

    // Many GBK names of equal length look alike in the dialog; choosing one asks
    // which file is meant, by its true name.
    void alikeNamesAreToldApartByTheirTrueNames()
    {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        // Each name is two characters of two GBK bytes. These bytes are not valid UTF-8, so
        // decoding them loses what tells the names apart.
        const QByteArray first = folder + "/\xD5\xC5\xC3\xF7.lrm";  // 张明
        const QByteArray second = folder + "/\xCD\xF5\xB8\xD5.lrm"; // 王刚
        for (const QByteArray& path : {first, second}) {
            std::FILE* file = std::fopen(path.constData(), "w"); // by its bytes, as a copy from Windows
            QVERIFY(file);
            std::fclose(file);
        }

        QStringList offered;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The question opens inside the accept() call below, which blocks until it is
            // answered. Its handler must therefore be queued before accept() is called.
            QTimer::singleShot(0, this, [&] {
                auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                QVERIFY(box);
                offered = box->comboBoxItems();
                box->setTextValue(QStringLiteral("张明.lrm"));
                box->accept();
            });
            dialog->selectFile(QFile::decodeName(first));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // The closing slash makes the preset a folder without a file name.
        const QString chosen = userPrompts().chooseFile(nullptr, dialogs::OpenDialog, dir.path() + u'/');
        // The order counts too: 王刚 comes before 张明, as do its bytes, CD before D5.
        QCOMPARE(offered, (QStringList{QStringLiteral("王刚.lrm"), QStringLiteral("张明.lrm")}));
        // The returned path must lead back to the exact bytes on disk, or the file could not be
        // opened.
        QCOMPARE(nativePath(chosen), first);
        std::filesystem::remove_all(folder.toStdString()); // QTemporaryDir cannot name these files
    }

    // The real save dialog asks before it replaces a file, and adds ".lrm".
    void saveDialogAsksBeforeReplacing_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replace") << true;
        QTest::newRow("keep") << false;
    }
    void saveDialogAsksBeforeReplacing()
    {
        QFETCH(bool, replace);
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("form.lrm"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QString question;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("SaveLRMDialog"));
            // Queued before accept(), because the question about replacing the file runs its own
            // event loop inside that call.
            QTimer::singleShot(0, this, [&, dialog] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                question = box->text();
                // Yes lets accept() finish. No only closes the question and leaves the file dialog
                // open, so that has to be rejected as well for chooseFile() to return.
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                if (!replace)
                    dialog->reject();
            });
            // The preset is empty, so the folder is set here rather than left to the remembered
            // one.
            dialog->setDirectory(dir.path());
            dialog->selectFile(QStringLiteral("form")); // the suffix is the dialog's to add
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString chosen = userPrompts().chooseFile(nullptr, dialogs::SaveLRMDialog, QString());
        QVERIFY(!question.isEmpty());
        // "form" comes back as the full path with ".lrm", and a cancelled dialog gives an empty
        // string.
        QCOMPARE(chosen, replace ? existing : QString());
    }

    // QSettings tells only that a write failed: the program says why, once
    // until a write succeeds again.
    void aFailedSettingsWriteIsTold()
    {
        ScriptedPrompts prompts;
        // setPath() takes the folder above the organisation's. For /cfg/Velmora/Velmora.conf this
        // is /cfg/Velmora, and the guard passes its parent, /cfg.
        const QString usual = QFileInfo(store().fileName()).dir().absolutePath();
        // The path holds for the whole process. The guard puts it back even when a check ends the
        // test early, so later tests do not write to a deleted folder.
        const auto restore = qScopeGuard([&] {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFileInfo(usual).path());
        });
        QTemporaryDir dir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        const QString folder = QFileInfo(store().fileName()).path();
        // With a plain file in the folder's place the settings file cannot be created under it,
        // and the system reports ENOTDIR.
        const auto blockFolder = [&] { // a file where the settings' folder goes
            QDir(folder).removeRecursively();
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        blockFolder();

        settings::setLiveResumeCheck(false);
        QCOMPARE(prompts.errors.size(), 1);
        QVERIFY2(prompts.errors[0].startsWith(QStringLiteral("程序的设置没有保存：")),
                 qPrintable(prompts.errors[0]));
        QVERIFY2(prompts.errors[0].contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))),
                 qPrintable(prompts.errors[0]));
        // The second failure in a row adds no error.
        settings::setPreviewBookmarks(false);
        QCOMPARE(prompts.errors.size(), 1);

        QFile::remove(folder);
        // With the blocking file gone, QSettings can create its folder again. This successful
        // write is what lets the next failure be told.
        settings::setPreviewBookmarks(false);
        QCOMPARE(prompts.errors.size(), 1);
        QVERIFY(QFileInfo::exists(store().fileName()));
        blockFolder();
        settings::setPreviewBookmarks(true);
        QCOMPARE(prompts.errors.size(), 2);
    }

private:
    // Made anew at each call, because setPath() does not affect QSettings objects that already
    // exist.
    static QSettings store() { return QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")); }
};

// The class is defined in this source file only, so this function is how other code gets the test.
// The object has no parent and belongs to the caller.
QObject* createUserPromptsTest()
{
    return new UserPromptsTest;
}

#include "test_user_prompts.moc"

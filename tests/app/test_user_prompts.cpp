#include "app/prompts/file_dialogs.h"
#include "app/prompts/user_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;

class UserPromptsTest : public QObject {
    Q_OBJECT

private slots:
    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("open") << dialogs::OpenDialog.filter << QStringList{"LRM files (*.lrm)"};
        QTest::newRow("pattern in the description")
            << dialogs::SaveLRMDialog.filter << QStringList{"LRM Files(*.lrm)"};
        QTest::newRow("several patterns and filters") << QStringLiteral("JPEG|*.jpg;*.jpeg|位图|*.bmp")
                                                      << QStringList{"JPEG (*.jpg *.jpeg)", "位图 (*.bmp)"};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(qtNameFilters(filter), expected);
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
            QTimer::singleShot(0, this, [&, dialog] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                question = box->text();
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                if (!replace)
                    dialog->reject();
            });
            dialog->setDirectory(dir.path());
            dialog->selectFile(QStringLiteral("form")); // the suffix is the dialog's to add
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString chosen = userPrompts().chooseFile(nullptr, dialogs::SaveLRMDialog, QString());
        QVERIFY(!question.isEmpty());
        QCOMPARE(chosen, replace ? existing : QString());
    }
};

QObject* createUserPromptsTest()
{
    return new UserPromptsTest;
}

#include "test_user_prompts.moc"

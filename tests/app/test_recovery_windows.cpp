// Recovery and reload as the user meets them. A real program process with
// unsaved changes is killed, and the next start offers its changes back
// exactly, the form's file untouched; a program running meanwhile neither
// offers nor removes them. Saving, "不保存" and quitting leave no entry. A
// form whose file changed on disk says so when its window gets the focus.

#include "scripted_prompts.h"

#include "app/editor/disk_change_bar.h"
#include "app/editor/editor_window.h"
#include "app/editor/form_recovery.h"
#include "app/main/main_window.h"
#include "app/prompts/program_settings.h"
#include "base/gbk.h"
#include "document/form_document.h"
#include "document/lrm_file.h"
#include "recovery/recovery_autosave.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <csignal>

using namespace velmora;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// What the test types: a name, a resume of several lines, a family cell
// with its spaces, and a new photo.
const QJsonObject kTyped{
    {"MemXingMing", QStringLiteral("李四")},
    {"MemJianLi", QStringLiteral("1990.09--1994.07  某大学学生\r\n1994.07--  某单位干部")},
    {"MemChengWei1", QStringLiteral("父 亲")},
};

class RecoveryWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).clear();
        QDir(dir_.path()).mkpath("work");
        QFile::copy(VELMORA_SOURCE_DIR "/examples/张明远.lrm", formPath());
        QFile::copy(VELMORA_SOURCE_DIR "/examples/张明远.Pic", path("work/form.Pic"));
        formBytes_ = readAll(formPath());
        photoBytes_ = readAll(path("work/form.Pic"));
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(path("new.bmp"), "BMP"));
        QJsonObject edits = kTyped;
        edits.insert("photo", path("new.bmp"));
        QFile file(path("edits.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(edits).toJson());
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString formPath() const { return path("work/form.lrm"); }
    QString storeRoot() const { return path("state/velmora/recovery"); }

    void expectFormUntouched()
    {
        EXPECT_EQ(readAll(formPath()), formBytes_);
        EXPECT_EQ(readAll(path("work/form.Pic")), photoBytes_);
    }

    // The entries written so far, by their metadata files.
    QStringList entries() const
    {
        QStringList found;
        QDirIterator it(storeRoot(), {"entry.json"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    // The program, started on the form with the typing of edits.json, as a
    // user's session would start it; returns once it has written its entry.
    std::unique_ptr<QProcess> startTypingProgram()
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_STATE_HOME", path("state"));
        environment.insert("XDG_CONFIG_HOME", path("config"));
        environment.insert("VELMORA_TEST_EDITS", path("edits.json"));
        // A runtime folder of its own, so that it hands its form to no other
        // running program, and its own desktop's recent files.
        QDir().mkpath(path("runtime"));
        QFile::setPermissions(path("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", path("runtime"));
        environment.insert("XDG_DATA_HOME", path("data"));
        program->setProcessEnvironment(environment);
        program->start(VELMORA_PROGRAM, {formPath()});
        EXPECT_TRUE(program->waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (entries().isEmpty() && waited.elapsed() < 60'000 && program->state() == QProcess::Running)
            QTest::qWait(50);
        EXPECT_EQ(entries().size(), 1) << program->readAllStandardError().toStdString();
        return program;
    }

    static void kill(QProcess& program)
    {
        ::kill(pid_t(program.processId()), SIGKILL);
        program.waitForFinished();
    }

    // A program started in this process on the store.
    // Not shown, it asks nothing until told to.
    struct Program {
        explicit Program(const QString& root) : recovery(root) { window.setRecoveryService(&recovery); }
        ~Program() { recovery.waitForWrites(); }
        RecoveryService recovery;
        MainWindow window;
    };

    static void expectTyped(const FormDocument& document)
    {
        for (auto typed = kTyped.begin(); typed != kTyped.end(); ++typed)
            EXPECT_EQ(document.text(typed.key().toStdString()), gbk::fromUnicode(typed.value().toString()))
                << typed.key().toStdString();
    }

    ScriptedPrompts prompts_;
    QTemporaryDir dir_;
    QByteArray formBytes_;
    QByteArray photoBytes_;
};

TEST_F(RecoveryWindowsTest, AKilledProgramsTypingComesBackExactly)
{
    const std::unique_ptr<QProcess> program = startTypingProgram();
    kill(*program);
    expectFormUntouched();

    // The next start asks once its window shows.
    prompts_.answers = {0}; // 恢复
    Program next(storeRoot());
    next.window.show();
    QElapsedTimer waited;
    waited.start();
    while (prompts_.questions.isEmpty() && waited.elapsed() < 30'000)
        QTest::qWait(20);
    ASSERT_EQ(prompts_.questions.size(), 1);
    EXPECT_TRUE(prompts_.questions[0].contains("form.lrm")) << prompts_.questions[0].toStdString();
    EXPECT_TRUE(prompts_.questions[0].contains(QDir::toNativeSeparators(path("work"))));
    EXPECT_TRUE(prompts_.questions[0].endsWith("[恢复(&R)/放弃(&D)/以后再说(&L)]"));

    ASSERT_EQ(next.window.editorWindows().size(), 1);
    EditorWindow* editor = next.window.editorWindows().constFirst();
    const FormDocument& document = *editor->document();
    expectTyped(document);
    MemoryForm file;
    loadLrmFile(file, formPath());
    EXPECT_EQ(document.text("MemJiGuan"), file.text("MemJiGuan")); // untyped texts as in the file
    ASSERT_TRUE(document.photo());
    EXPECT_EQ(document.photo()->size, QSize(60, 80));
    EXPECT_TRUE(document.isModified());
    EXPECT_TRUE(editor->windowTitle().endsWith(" *")) << editor->windowTitle().toStdString();
    EXPECT_EQ(document.state.editMode, EditMode::Edit);
    EXPECT_EQ(document.state.fileName, formPath());
    expectFormUntouched();

    // The recovered window keeps the entry; saving it ends the entry.
    EXPECT_EQ(entries().size(), 1);
    ASSERT_TRUE(editor->saveLrm());
    next.recovery.waitForWrites();
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(RecoveryWindowsTest, ARunningProgramNeitherOffersNorRemovesAKilledOnesEntry)
{
    const std::unique_ptr<QProcess> program = startTypingProgram();
    {
        Program running(storeRoot());
        kill(*program);
        running.window.offerLeftRecoveryEntries();
        EXPECT_TRUE(prompts_.questions.isEmpty());
        running.window.openLrm(formPath()); // no question about the entry either
        EXPECT_TRUE(prompts_.questions.isEmpty());
        EXPECT_EQ(entries().size(), 1);
    } // and it quits
    EXPECT_EQ(entries().size(), 1);

    Program next(storeRoot());
    next.window.offerLeftRecoveryEntries(); // 以后再说
    EXPECT_EQ(prompts_.questions.size(), 1);
    EXPECT_EQ(entries().size(), 1);
}

TEST_F(RecoveryWindowsTest, DiscardAsksOnceAndRemovesTheEntries)
{
    kill(*startTypingProgram());
    {
        Program next(storeRoot());
        prompts_.answers = {1, 1}; // 放弃, then 取消
        next.window.offerLeftRecoveryEntries();
        EXPECT_EQ(prompts_.questions.size(), 2);
        EXPECT_EQ(entries().size(), 1); // not confirmed: kept for later
    }
    Program next(storeRoot());
    prompts_.answers = {1, 0}; // 放弃, then 放弃
    next.window.offerLeftRecoveryEntries();
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(next.window.editorWindows().isEmpty());
    expectFormUntouched();
}

TEST_F(RecoveryWindowsTest, ADamagedEntryIsToldOfAndTheOthersAreOffered)
{
    kill(*startTypingProgram());
    const QString damaged = storeRoot() + "/session-1-gone/1";
    QDir().mkpath(damaged);
    QFile metadata(damaged + "/entry.json");
    ASSERT_TRUE(metadata.open(QIODevice::WriteOnly));
    metadata.write("{\"generation\": 1");
    metadata.close();

    Program next(storeRoot());
    prompts_.answers = {2}; // 以后再说
    next.window.offerLeftRecoveryEntries();
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors[0].contains("已损坏")) << prompts_.errors[0].toStdString();
    EXPECT_TRUE(prompts_.errors[0].contains("damaged")) << prompts_.errors[0].toStdString();
    EXPECT_EQ(prompts_.questions.size(), 1); // the killed program's entry
    EXPECT_FALSE(QFile::exists(damaged));
}

TEST_F(RecoveryWindowsTest, OpeningAFormWithAnEntryAsksWhichToShow)
{
    kill(*startTypingProgram());
    Program next(storeRoot());
    prompts_.answers = {1}; // 文件中的内容
    EditorWindow* fromFile = next.window.openLrm(formPath());
    ASSERT_EQ(prompts_.questions.size(), 1);
    EXPECT_TRUE(prompts_.questions[0].endsWith("[恢复的修改(&R)/文件中的内容(&F)]"));
    EXPECT_FALSE(fromFile->document()->isModified());
    EXPECT_EQ(entries().size(), 1); // kept for the next start

    prompts_.answers = {0}; // 恢复的修改
    EditorWindow* recovered = next.window.openLrm(formPath());
    ASSERT_EQ(prompts_.questions.size(), 2);
    expectTyped(*recovered->document());
    EXPECT_TRUE(recovered->document()->isModified());
    expectFormUntouched();
}

TEST_F(RecoveryWindowsTest, SavingClosingWithoutSavingAndQuittingLeaveNoEntry)
{
    {
        Program program(storeRoot());
        EditorWindow* editor = program.window.openLrm(formPath());
        RecoveryAutosave* autosave = recoveryAutosaveOf(editor);
        ASSERT_TRUE(autosave);
        editor->document()->setText("MemXingMing", gbk::fromUtf8("王五"));
        autosave->writeNow();
        program.recovery.waitForWrites();
        EXPECT_EQ(entries().size(), 1);

        // Undone to the file's text, there is nothing to keep.
        editor->document()->textDocument("MemXingMing")->undo();
        program.recovery.waitForWrites();
        EXPECT_TRUE(entries().isEmpty());

        editor->document()->setText("MemXingMing", gbk::fromUtf8("王五"));
        autosave->writeNow();
        program.recovery.waitForWrites();
        EXPECT_EQ(entries().size(), 1);
        prompts_.answers = {1}; // 不保存
        ASSERT_TRUE(program.window.mdiArea()->subWindowList().constFirst()->close());
        settle();
        program.recovery.waitForWrites();
        EXPECT_TRUE(entries().isEmpty());

        editor = program.window.newDocument();
        editor->document()->setText("MemXingMing", gbk::fromUtf8("赵六"));
        recoveryAutosaveOf(editor)->writeNow();
        program.recovery.waitForWrites();
        EXPECT_EQ(entries().size(), 1);
        prompts_.answers = {1}; // 不保存, as the program quits
    }
    EXPECT_TRUE(QDir(storeRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    expectFormUntouched();
}

class ReloadTest : public RecoveryWindowsTest {
protected:
    // Another program rewrites the form's file.
    void rewriteForm(const char* name)
    {
        QProcess cli;
        cli.start(VELMORA_CLI_PROGRAM, {"write", formPath()});
        cli.write(QJsonDocument(QJsonObject{{"MemXingMing", QString::fromUtf8(name)}}).toJson());
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForFinished(30000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    }

    static DiskChangeBar* barOf(EditorWindow* editor) { return editor->findChild<DiskChangeBar*>(); }

    // The focus comes into the window from another one.
    static void focus(EditorWindow* editor, QWidget* from)
    {
        from->setFocus();
        editor->control("MemXingMing")->setFocus();
        settle();
    }
};

TEST_F(ReloadTest, TheBarAppearsOnFocusAndReloadShowsTheNewText)
{
    MainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    EditorWindow* editor = window.openLrm(formPath());
    EditorWindow* other = window.newDocument();
    focus(editor, other->control("MemXingMing"));
    EXPECT_FALSE(barOf(editor)->isVisible());

    rewriteForm("新名字");
    focus(editor, other->control("MemXingMing"));
    ASSERT_TRUE(barOf(editor)->isVisible());
    editor->findChild<QPushButton*>("DiskChangeReload")->click();
    EXPECT_FALSE(barOf(editor)->isVisible());
    EXPECT_EQ(editor->document()->text("MemXingMing"), gbk::fromUtf8("新名字"));
    EXPECT_FALSE(editor->document()->isModified());

    // "忽略" keeps the window's text until the file changes again.
    rewriteForm("又一个名字");
    focus(editor, other->control("MemXingMing"));
    ASSERT_TRUE(barOf(editor)->isVisible());
    editor->findChild<QPushButton*>("DiskChangeIgnore")->click();
    focus(editor, other->control("MemXingMing"));
    EXPECT_FALSE(barOf(editor)->isVisible());
    EXPECT_EQ(editor->document()->text("MemXingMing"), gbk::fromUtf8("新名字"));
}

TEST_F(ReloadTest, AnUnchangedWindowReloadsByItselfWhenChosen)
{
    MainWindow window;
    window.show();
    EditorWindow* unchanged = window.openLrm(formPath());
    EditorWindow* changed = window.openLrm(formPath());
    changed->document()->setText("MemJiGuan", "typed");

    rewriteForm("第一次");
    barOf(unchanged)->checkFile();
    ASSERT_TRUE(barOf(unchanged)->isVisible());
    unchanged->findChild<QCheckBox*>("DiskChangeAlwaysReload")->setChecked(true);
    EXPECT_TRUE(settings::reloadUnchangedForms());

    rewriteForm("第二次");
    barOf(unchanged)->checkFile();
    barOf(changed)->checkFile();
    EXPECT_EQ(unchanged->document()->text("MemXingMing"), gbk::fromUtf8("第二次"));
    EXPECT_FALSE(barOf(unchanged)->isVisible());
    // A window with unsaved changes asks still.
    EXPECT_TRUE(barOf(changed)->isVisible());
    EXPECT_EQ(changed->document()->text("MemJiGuan"), "typed");
}

TEST_F(ReloadTest, AFormWhoseFileWasDeletedSaysSoAndKeepsItsText)
{
    MainWindow window;
    window.show();
    EditorWindow* editor = window.openLrm(formPath());
    const GbkString name = editor->document()->text("MemXingMing");
    ASSERT_TRUE(QFile::remove(formPath()));
    barOf(editor)->checkFile();
    ASSERT_TRUE(barOf(editor)->isVisible());
    EXPECT_FALSE(editor->findChild<QPushButton*>("DiskChangeReload")->isVisible());
    EXPECT_EQ(editor->document()->text("MemXingMing"), name);
    // Its text is on disk no more: it counts as changed, so closing asks.
    EXPECT_TRUE(editor->document()->isModified());
    EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" *"))) << editor->windowTitle().toStdString();
    // Saved, the file is there again and the bar goes.
    ASSERT_TRUE(editor->saveLrm());
    EXPECT_FALSE(editor->document()->isModified());
    barOf(editor)->checkFile();
    EXPECT_FALSE(barOf(editor)->isVisible());
    EXPECT_TRUE(QFile::exists(formPath()));
}

} // namespace

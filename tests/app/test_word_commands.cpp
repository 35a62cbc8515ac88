// "导入Word" and "导出Word" in the main window, on Qt's offscreen platform.

#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "document/form_document.h"
#include "scripted_prompts.h"
#include "word/word_document.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Takes the folders that "打开文件夹" would open in the file manager.
class FolderOpener : public QObject {
    Q_OBJECT

public:
    // The handler is registered for the whole process, and the slot is called by its name, so
    // renaming open() would break it only at run time.
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // QDesktopServices keeps a plain pointer to the handler, so it is unregistered before the
    // object goes.
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// Members are destroyed in reverse order: the window goes first, while the prompts it may call and
// the folder it may write to still exist.
class WordCommands : public testing::Test {
protected:
    void SetUp() override { installSubsystemCommands(window); }

    void trigger(ActionId id) { window.action(id)->trigger(); }
    bool checked(ActionId id) { return window.action(id)->isChecked(); }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    MainWindow window;
};

TEST_F(WordCommands, ExportProposesDateAndNameAndWritesTheActiveForm)
{
    EditorWindow* editor = window.newDocument();
    editor->document()->setText("MemXingMing", gbk::fromUtf8("张明远"));
    editor->document()->setText("MemShengYue", "197005");
    const QString path = dir.filePath(QStringLiteral("exported.docx"));
    // Each queued path answers one file dialog. With none queued the dialog counts as cancelled.
    prompts.paths << path;
    trigger(ActionId::ExportToWord);

    EXPECT_EQ(prompts.dialogs, QStringList{QStringLiteral("SaveWordDialog")});
    // The preset is the form's own date text followed by the name, without a suffix.
    EXPECT_EQ(prompts.presets,
              QStringList{gbk::toUnicode(editor->document()->state.todayText) + QStringLiteral("张明远")});
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("写入Word成功")});
    // The status bar says where it went, with a button to its folder.
    auto* notice = window.statusBar()->findChild<QLabel*>(QStringLiteral("WrittenText"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("已导出Word：") + path);
    auto* openFolder = window.statusBar()->findChild<QToolButton*>(QStringLiteral("OpenWrittenFolder"));
    ASSERT_NE(openFolder, nullptr);
    FolderOpener opener;
    openFolder->click();
    // The button opens the folder that holds the document, not the document itself.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    // The file is read back from disk to prove the export. Word ends the text of a table cell with
    // the mark "\r\a", so it belongs to the expected value.
    EXPECT_EQ(WordDocument::open(path).cell(1, 1, 2).text(), QStringLiteral("张明远\r\a"));
    EXPECT_TRUE(checked(ActionId::ExportToWord));
    EXPECT_FALSE(checked(ActionId::ImportFromWord));

    // Importing it opens a new window with the form, as a new form.
    prompts.paths << path;
    // The path was queued a second time because the export used up the first.
    trigger(ActionId::ImportFromWord);
    EXPECT_EQ(prompts.dialogs.last(), QStringLiteral("OpenWordDialog"));
    ASSERT_EQ(window.editorWindows().size(), 2);
    EditorWindow* imported = window.activeEditor();
    ASSERT_NE(imported, editor);
    EXPECT_EQ(gbk::toUtf8(imported->document()->text("MemXingMing")), "张明远");
    // Add mode marks the import as a form not yet saved, although it came from an existing
    // document.
    EXPECT_EQ(imported->document()->state.editMode, EditMode::Add);
    // Captioned as a new form of its person, in the title and in 窗口.
    EXPECT_EQ(imported->document()->caption(), QStringLiteral("新任免表 - 张明远"));
    EXPECT_TRUE(imported->windowTitle().startsWith(QStringLiteral("新任免表 - 张明远")));
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("文档中没有照片"));
    EXPECT_TRUE(checked(ActionId::ImportFromWord));
    EXPECT_FALSE(checked(ActionId::ExportToWord));

    // "保存" proposes the person's name, in the folder the dialog used last.
    trigger(ActionId::FileSave1);
    // No path is queued for this dialog, so the save is cancelled and only the proposal is
    // checked.
    EXPECT_EQ(prompts.dialogs.last(), QStringLiteral("SaveLRMDialog"));
    EXPECT_EQ(prompts.presets.last(), QStringLiteral("张明远.lrm"));
}

TEST_F(WordCommands, MissingDocumentOpensNothing)
{
    const QString missing = dir.filePath(QStringLiteral("missing.docx"));
    prompts.paths << missing;
    trigger(ActionId::ImportFromWord);
    // The whole path stands before the text, and the check runs before any editor window is made.
    EXPECT_EQ(prompts.messages, QStringList{missing + QStringLiteral(" 不存在，请检查！")});
    EXPECT_TRUE(window.editorWindows().isEmpty());
}

TEST_F(WordCommands, FailedImportSaysWhyInOneBox)
{
    const QString notWord = dir.filePath(QStringLiteral("notes.docx"));
    QFile file(notWord);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text, no package");
    file.close();
    prompts.paths << notWord;
    trigger(ActionId::ImportFromWord);
    ASSERT_EQ(prompts.errors.size(), 1);
    // ScriptedPrompts lists an error among the messages too. Equal lists mean that this error was
    // the only box shown.
    EXPECT_EQ(prompts.messages, prompts.errors);
    const QString prefix = QStringLiteral("导入Word失败：");
    // The prefix alone is not enough: at least five more characters must give the reason.
    EXPECT_TRUE(prompts.errors[0].startsWith(prefix) && prompts.errors[0].size() > prefix.size() + 4)
        << prompts.errors[0].toStdString();
    // and leaves no window behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A window discarded with deleteLater() stays in the list until its deferred delete is
    // delivered. No event loop runs here, so those events are sent by hand first.
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
}

TEST_F(WordCommands, CancelledOrWithoutFormNothingIsWritten)
{
    trigger(ActionId::ExportToWord); // no editor window: no dialog either
    EXPECT_TRUE(prompts.dialogs.isEmpty());
    window.newDocument();
    trigger(ActionId::ExportToWord); // cancelled
    // One dialog in total, so the first trigger, without a form, added none.
    EXPECT_EQ(prompts.dialogs.size(), 1);
    EXPECT_TRUE(prompts.messages.isEmpty());
    // The folder is new for each test, so any file in it would come from the cancelled export.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(checked(ActionId::ExportToWord)); // the mark is set before the dialog
}

} // namespace

#include "test_word_commands.moc"

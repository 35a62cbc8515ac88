// "打印(&P)" in the main window, offscreen.
#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "app/preview/print_preview_window.h"
#include "app/prompts/program_settings.h"
#include "document/field_table.h"
#include "document/form_document.h"

#include "scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const QString kExample = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// Editors are subwindows too, so the cast picks out the preview. Gives the first one in the list,
// or null when there is none.
PrintPreviewWindow* findPreview(const MainWindow& window)
{
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList()) {
        if (auto* preview = qobject_cast<PrintPreviewWindow*>(sub->widget()))
            return preview;
    }
    return nullptr;
}

// The main window shown, with the form at `path` open and printed.
PrintPreviewWindow* previewOf(MainWindow& window, const QString& path)
{
    window.show();
    if (!window.openLrm(path))
        return nullptr;
    // The preview has to be there as soon as trigger() returns, since it is looked up at once,
    // with no events processed between.
    window.action(ActionId::PrintAction)->trigger();
    return findPreview(window);
}

// The texts come in the order of textFields(), so two snapshots of a form can be compared entry by
// entry.
std::vector<GbkString> allTexts(const Form& form)
{
    std::vector<GbkString> texts;
    for (const FieldSpec& field : textFields())
        texts.push_back(form.text(field.control));
    return texts;
}

TEST(PrintPreview, OpensBesideTheEditorAndLeavesTheFormAsItWas)
{
    // Declared before the window, so it is destroyed after it and is still there while the window
    // is torn down.
    ScriptedPrompts prompts;
    MainWindow window;
    installSubsystemCommands(window);
    window.show();
    EditorWindow* editor = window.openLrm(kExample);
    ASSERT_NE(editor, nullptr);
    // Copies taken before printing; a reference to the document would change along with it and the
    // comparison below would prove nothing.
    const std::vector<GbkString> before = allTexts(*editor->document());

    window.action(ActionId::PrintAction)->trigger();
    PrintPreviewWindow* preview = findPreview(window);
    ASSERT_NE(preview, nullptr) << prompts.messages.join('\n').toStdString();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
    EXPECT_EQ(preview->pageCount(), 2);
    // The preview is a subwindow but does not count as an editor window.
    EXPECT_EQ(window.editorWindows().size(), 1);
    EXPECT_EQ(allTexts(*editor->document()), before);

    // Not modal: the editor window can be worked on while the preview is open.
    window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
    EXPECT_EQ(window.activeEditor(), editor);
}

TEST(PrintPreview, NavigatesFindsExportsAndCloses)
{
    ScriptedPrompts prompts;
    MainWindow window;
    installSubsystemCommands(window);
    PrintPreviewWindow* preview = previewOf(window, kExample);
    ASSERT_NE(preview, nullptr);

    // Pages count from 0, so the two pages are 0 and 1. The steps go 0, 1, 1 (held at the end), 0,
    // then last and previous, which is 1 and back to 0.
    EXPECT_EQ(preview->currentPage(), 0);
    preview->nextPage();
    EXPECT_EQ(preview->currentPage(), 1);
    preview->nextPage(); // stays on the last page
    EXPECT_EQ(preview->currentPage(), 1);
    preview->firstPage();
    EXPECT_EQ(preview->currentPage(), 0);
    preview->lastPage();
    preview->previousPage();
    EXPECT_EQ(preview->currentPage(), 0);

    EXPECT_TRUE(preview->findText("李文静")); // a family member, on the back page
    EXPECT_EQ(preview->currentPage(), 1);
    // The preview stands on page 1 after the find above, so this hit on page 0 shows that a search
    // also reaches text before the current page.
    EXPECT_TRUE(preview->findText("东江市规划局")); // first in the posts on the front
    EXPECT_EQ(preview->currentPage(), 0);
    EXPECT_TRUE(preview->findText("现任职务"));            // the label "现 任 职 务"
    EXPECT_FALSE(preview->findText("中共东江市委组织部")); // the reporting unit is not printed

    // -1 and 0 cannot be scale factors, yet zoom() must give them back as they were set and not
    // pull them into a range. All three values are exact as doubles, so EXPECT_EQ is enough.
    for (double zoom : {-1.0, 0.0, 2.0}) {
        preview->setZoom(zoom);
        EXPECT_EQ(preview->zoom(), zoom);
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath("张明远.pdf");
    // The answer to the file dialog that exportPdf() opens; the dialog's name is checked after it.
    prompts.paths << pdf;
    preview->exportPdf();
    EXPECT_EQ(prompts.dialogs, QStringList({"ExportPdfDialog"}));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");

    preview->findChild<QAction*>("ClosePreview")->trigger();
    // The closed preview is deleted by a deferred delete, which waits for an event loop. None runs
    // here, so it is delivered by hand before the subwindows are searched.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(findPreview(window), nullptr);
    EXPECT_EQ(window.editorWindows().size(), 1);
}

// The main window's 放大/缩小 zoom the active preview, 导出PDF says in the
// status bar where it wrote.
TEST(PrintPreview, MainToolbarZoomsItAndItsPdfExportSaysWhere)
{
    ScriptedPrompts prompts;
    MainWindow window;
    installSubsystemCommands(window);
    PrintPreviewWindow* preview = previewOf(window, kExample);
    ASSERT_NE(preview, nullptr);
    // A known start: 1 is 100 percent, so the steps below can be judged against 100 whatever zoom
    // the preview opened with.
    preview->setZoom(1);
    ASSERT_EQ(preview->zoomPercent(), 100);
    window.action(ActionId::ZoomIn)->trigger();
    const int zoomed = preview->zoomPercent();
    EXPECT_GT(zoomed, 100);
    window.action(ActionId::ZoomOut)->trigger();
    // Two steps out after one step in: the first goes back from the enlarged size, the second has
    // to pass below 100.
    window.action(ActionId::ZoomOut)->trigger();
    EXPECT_LT(preview->zoomPercent(), 100);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("张明远.pdf");
    prompts.paths << pdf;
    preview->exportPdf();
    auto* notice = window.statusBar()->findChild<QLabel*>(QStringLiteral("WrittenText"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("已导出PDF：") + pdf);
    EXPECT_NE(window.statusBar()->findChild<QToolButton*>(QStringLiteral("OpenWrittenFolder")), nullptr);
}

// 导出PDF writes what velmora-cli print writes: the form's title in the
// metadata, and PDF/A-1b while "PDF/A存档" is on, which is kept.
TEST(PrintPreview, ExportsThePdfMetadataAndPdfAOnRequest)
{
    ScriptedPrompts prompts;
    MainWindow window;
    installSubsystemCommands(window);
    PrintPreviewWindow* preview = previewOf(window, kExample);
    ASSERT_NE(preview, nullptr);
    auto* archive = preview->findChild<QAction*>("ArchivePdf");
    ASSERT_NE(archive, nullptr);
    ASSERT_FALSE(archive->isChecked());

    QTemporaryDir dir;
    // exportPdfTo() takes the path itself, so no dialog answer is needed. A file that cannot be
    // opened gives empty bytes, which fail the title checks.
    const auto exported = [&](const QString& name) {
        const QString path = dir.filePath(name);
        preview->exportPdfTo(path);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The markup on both sides makes this match the whole title and not a part of a longer one. It
    // is searched for in the raw file, so the metadata has to stand there as uncompressed UTF-8.
    const QByteArray title = "x-default\">张明远 干部任免审批表<";
    const QByteArray plain = exported("plain.pdf");
    EXPECT_TRUE(plain.contains(title));
    // This would hold for an empty file too; the title check before it shows that there is
    // something to search.
    EXPECT_FALSE(plain.contains("pdfaid:part"));

    archive->trigger();
    EXPECT_TRUE(settings::archivePdf());
    const QByteArray archived = exported("archive.pdf");
    EXPECT_TRUE(archived.contains(title));
    EXPECT_TRUE(archived.contains("pdfaid:part=\"1\""));
    EXPECT_TRUE(archived.contains("/OutputIntents"));
    // Triggered a second time, the action switches back, so the stored setting is not left on for
    // tests that run later.
    archive->trigger();
    EXPECT_FALSE(settings::archivePdf());
}

// Pixels of the find mark, yellow over the paper.
int markedPixels(PrintPreviewWindow& preview)
{
    // Grabs the widget inside the scroll area and not the area itself, so a mark scrolled out of
    // view is counted as well.
    const QImage shown = preview.findChild<QScrollArea*>()->widget()->grab().toImage();
    int marked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // The condition adds 1 or 0. White paper (255, 255, 255) fails on blue and black text
            // (0, 0, 0) on red; a yellow such as (255, 255, 0) passes all three.
            marked += pixel.red() > 240 && pixel.green() > 200 && pixel.blue() < 200;
        }
    return marked;
}

TEST(PrintPreview, FailedFindClearsTheMarkAndProposalsNameTheForm)
{
    ScriptedPrompts prompts;
    MainWindow window;
    installSubsystemCommands(window);
    PrintPreviewWindow* preview = previewOf(window, kExample);
    ASSERT_NE(preview, nullptr);

    // The mark has to be there first, or its absence after the failed find would say nothing.
    ASSERT_TRUE(preview->findText("东江市规划局"));
    EXPECT_GT(markedPixels(*preview), 50);
    EXPECT_FALSE(preview->findText("没有这段文字"));
    EXPECT_EQ(markedPixels(*preview), 0);

    // The page commands of 文档 move through the preview's pages.
    window.action(ActionId::LastPage)->trigger();
    EXPECT_EQ(preview->currentPage(), 1);
    window.action(ActionId::PreviousPage)->trigger();
    EXPECT_EQ(preview->currentPage(), 0);

    // Export and print to file propose the form's folder and name.
    const QString expected = QFileInfo(kExample).dir().filePath(QStringLiteral("张明远.pdf"));
    preview->exportPdf();
    // Only the path proposed to the dialog matters here; no answer was queued for it.
    EXPECT_EQ(prompts.presets, QStringList{expected});
    QString proposed;
    // printReport() blocks in a modal dialog, so the look at it is queued beforehand and runs in
    // the dialog's own event loop. Closing the dialog there is what lets printReport() return.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A failure here leaves only the lambda, not the test; `proposed` then stays empty and the
        // last check fails too.
        ASSERT_NE(dialog, nullptr);
        if (auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            proposed = fileName->text();
        dialog->close();
    });
    preview->printReport();
    EXPECT_EQ(proposed, expected);
}

// The check of 实际大小, 适合宽度 and 适合页面 follows the preview's zoom, also
// when it is chosen in the preview's own zoom box.
TEST(PrintPreview, FitCheckFollowsItsZoomBox)
{
    ScriptedPrompts prompts;
    MainWindow window;
    installSubsystemCommands(window);
    PrintPreviewWindow* preview = previewOf(window, kExample);
    ASSERT_NE(preview, nullptr);
    auto* zoomBox = preview->findChild<QComboBox*>(QStringLiteral("ZoomBox"));
    ASSERT_NE(zoomBox, nullptr);
    // setCurrentIndex() does not emit activated(), which QComboBox keeps for a choice by the user,
    // so it is emitted by hand to stand for one.
    const auto choose = [&](const QString& item) {
        zoomBox->setCurrentIndex(zoomBox->findText(item));
        emit zoomBox->activated(zoomBox->currentIndex());
    };
    window.action(ActionId::FitWidthAction)->trigger();
    EXPECT_TRUE(window.action(ActionId::FitWidthAction)->isChecked());
    choose(QStringLiteral("整页"));
    EXPECT_TRUE(window.action(ActionId::FitPageAction)->isChecked());
    // 200% is none of the three named sizes, so the check that 整页 set must go without another
    // taking its place.
    choose(QStringLiteral("200%"));
    for (ActionId id : {ActionId::ActualSizeAction, ActionId::FitWidthAction, ActionId::FitPageAction})
        EXPECT_FALSE(window.action(id)->isChecked()) << window.action(id)->objectName().toStdString();
    choose(QStringLiteral("100%"));
    EXPECT_TRUE(window.action(ActionId::ActualSizeAction)->isChecked());
}

// "保存" keeps the prepared report in a file, "打开" shows it again, the form
// closed and gone.
TEST(PrintPreview, SavesAndOpensAPreparedReport)
{
    ScriptedPrompts prompts;
    MainWindow window;
    installSubsystemCommands(window);
    window.show();
    QTemporaryDir dir;
    const QString form = dir.filePath(QStringLiteral("张明远.lrm"));
    // Works on a copy, since the form is deleted further down.
    ASSERT_TRUE(QFile::copy(kExample, form));
    QFile::copy(QFileInfo(kExample).dir().filePath(QStringLiteral("张明远.Pic")),
                dir.filePath(QStringLiteral("张明远.Pic")));
    PrintPreviewWindow* preview = previewOf(window, form);
    ASSERT_NE(preview, nullptr);
    // Not over the form it was printed from, nor under a name of another kind.
    QFile formFile(form);
    ASSERT_TRUE(formFile.open(QIODevice::ReadOnly));
    // The form's bytes before the refused saves, to compare with afterwards.
    const QByteArray formBytes = formFile.readAll();
    formFile.close();
    // One path for each of the two attempts, in this order: the form itself, then a .txt name.
    // Each has to end in an error, which makes two.
    prompts.paths << form << dir.filePath(QStringLiteral("张明远.txt"));
    for (int attempt = 0; attempt < 2; ++attempt)
        preview->findChild<QAction*>(QStringLiteral("SavePrepared"))->trigger();
    EXPECT_EQ(prompts.errors.size(), 2);
    ASSERT_TRUE(formFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(formFile.readAll(), formBytes);
    formFile.close();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("张明远.txt"))));
    // Emptied so that the check after opening the report sees only errors from then on.
    prompts.errors.clear();
    const QString kept = dir.filePath(QStringLiteral("张明远.vrp"));
    prompts.paths << kept;
    preview->findChild<QAction*>(QStringLiteral("SavePrepared"))->trigger();
    EXPECT_EQ(prompts.presets.last(), kept); // beside the form, named after it
    ASSERT_TRUE(QFile::exists(kept));
    // subWindowList() returns a list of its own, so closing windows does not disturb the loop.
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        sub->close();
    // Deletes the closed windows now; otherwise the findPreview() below could return the old
    // preview instead of the new one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the form's file gone as well, what is shown later can come only from the saved report.
    ASSERT_TRUE(QFile::remove(form));

    // Opening a report needs a preview to do it in, so an empty form is printed to get one.
    window.newDocument();
    window.action(ActionId::PrintAction)->trigger();
    preview = findPreview(window);
    ASSERT_NE(preview, nullptr);
    prompts.paths << kept;
    preview->findChild<QAction*>(QStringLiteral("OpenPrepared"))->trigger();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    EXPECT_EQ(preview->pageCount(), 2);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("打印预览 - ") + kept);
    // The empty form has no such name: finding it, and on page 1 as in the first preview, shows
    // that the report took the place of the printed pages.
    EXPECT_TRUE(preview->findText("李文静"));
    EXPECT_EQ(preview->currentPage(), 1);
}

TEST(PrintPreview, DoesNothingWithoutAnEditorWindow)
{
    ScriptedPrompts prompts;
    MainWindow window;
    installSubsystemCommands(window);
    window.show();
    // Without an editor there is no form to print: the command opens no window and also shows no
    // message.
    window.action(ActionId::PrintAction)->trigger();
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

} // namespace

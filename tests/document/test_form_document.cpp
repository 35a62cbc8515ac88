// The form document without any window: what the editor window shows and
// every command works on.

#include "base/error.h"
#include "document/field_table.h"
#include "document/form_document.h"
#include "picture/photo_image.h"
#include "print/print_report.h"
#include "resume/resume_checker.h"
#include "resume/resume_cleanup.h"
#include "resume/resume_live_check.h"
#include "word/word_exchange.h"

#include "../base/gbk_literal.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace velmora;

namespace {

// Drives a form document through its public calls and checks its texts, photo, state and signals.
// Most tests start from the fixture's empty document or load a copy of the example form into a
// temporary folder, so saving does not touch the source tree. Edits go in through setText,
// setPhoto or a field's own text document. startHistory and setSaved set the points that undo and
// the change marker are measured from. The later tests hand the same document to the resume check,
// the Word exchange and the print report.
const QString kExample = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// Stands in for a message window during Word export and import, keeping each text as UTF-8 so that
// nothing waits for a user.
class RecordingSink final : public MessageSink {
public:
    void showMessage(const GbkString& text) override { messages.push_back(gbk::toUtf8(text)); }
    std::vector<std::string> messages;
};

class FormDocumentTest : public testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // A copy of the example form and its photo, to save over.
    QString exampleCopy()
    {
        const QString lrm = path("张明远.lrm");
        QFile::copy(kExample, lrm);
        // The photo is copied under the same base name as the form, which is where load picks it
        // up.
        QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic"), path("张明远.Pic"));
        return lrm;
    }

    // The test framework builds a new fixture for each test, so every test gets its own folder and
    // document, and the folder is deleted afterwards.
    QTemporaryDir dir_;
    FormDocument document_;
};

TEST_F(FormDocumentTest, HoldsEveryFieldInItsOwnTextDocument)
{
    document_.setText("MemXingMing", G("张三"));
    // The CRLF between the lines becomes a block boundary in the text document and comes back as
    // CRLF from text().
    document_.setText("MemJianLi", G("1990.09--1994.07  大学\r\n1994.07--  工作"));
    EXPECT_EQ(document_.text("MemXingMing"), G("张三"));
    EXPECT_EQ(document_.textDocument("MemXingMing")->toPlainText(), QStringLiteral("张三"));
    EXPECT_EQ(document_.textDocument("MemJianLi")->blockCount(), 2) << "lines joined by LF inside";
    EXPECT_EQ(document_.text("MemJianLi"), G("1990.09--1994.07  大学\r\n1994.07--  工作"));
    // Image1 is the photo's control and has no text document, so it is refused in the same way as
    // a name that does not exist.
    EXPECT_THROW(document_.textDocument("Image1"), std::invalid_argument);
    EXPECT_THROW(document_.setText("MemNoSuch", "x"), std::invalid_argument);
}

TEST_F(FormDocumentTest, SavesAndReadsBackWhatItHolds)
{
    const QString lrm = exampleCopy();
    ASSERT_TRUE(document_.load(lrm).photoMayBelongToAnotherSave == false);
    EXPECT_EQ(document_.state.editMode, EditMode::Edit);
    EXPECT_EQ(document_.caption(), lrm);
    EXPECT_FALSE(document_.isModified()) << "what the file held is no edit";
    ASSERT_TRUE(document_.photo());

    document_.setText("MemXingBie", G("女"));
    // The spy is created after the edit, so it records just what save sends.
    QSignalSpy stateChanges(&document_, &FormDocument::stateChanged);
    // An empty path from the picker means that the user cancelled. The save is still written, so
    // the form's own file was used.
    EXPECT_TRUE(document_.save([] { return QString(); }).written) << "saved to its own file, not asked";
    EXPECT_FALSE(document_.isModified());
    EXPECT_FALSE(stateChanges.isEmpty());

    const QString other = path("另一份.lrm");
    EXPECT_FALSE(document_.saveAs([] { return QString(); }).written) << "cancelled";
    EXPECT_TRUE(document_.saveAs([&] { return other; }).written);
    // Saving under another name moves the document to that file, so its state and caption follow.
    EXPECT_EQ(document_.state.fileName, other);
    EXPECT_EQ(document_.caption(), other);

    // A second document reads the file back, so the comparison covers what was really written and
    // not what the first one still holds in memory.
    FormDocument back;
    back.load(other);
    for (const FieldSpec& field : textFields())
        EXPECT_EQ(back.text(field.control), document_.text(field.control)) << field.control;
    ASSERT_TRUE(back.photo());
    EXPECT_EQ(back.photo()->size, document_.photo()->size);
}

TEST_F(FormDocumentTest, ABlankFormAsksForItsFile)
{
    document_.startBlank();
    EXPECT_EQ(document_.caption(), QStringLiteral("新任免表"));
    EXPECT_EQ(document_.state.editMode, EditMode::Add);
    EXPECT_EQ(document_.state.todayText, FormDocument::today());
    int asked = 0;
    const QString lrm = path("新.lrm");
    // The comma expression counts the call and then returns the path. A new form has no file, so
    // the picker must be asked exactly once, and the save then turns Add into Edit.
    EXPECT_TRUE(document_.save([&] { return ++asked, lrm; }).written);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(document_.state.editMode, EditMode::Edit);
    EXPECT_TRUE(QFile::exists(lrm));
}

TEST_F(FormDocumentTest, ADamagedFileIsNeverSavedOver)
{
    const QString lrm = path("坏.lrm");
    QFile file(lrm);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds just two quoted GBK values, so it ends long before a complete form does.
    file.write("\"\xd5\xc5\xc8\xfd\",\"\xc4\xd0\"");
    file.close();
    EXPECT_THROW(document_.load(lrm), DamagedFileError);
    EXPECT_EQ(document_.text("MemXingMing"), G("张三")) << "what could be read is kept";
    EXPECT_EQ(document_.state.editMode, EditMode::None);
    EXPECT_FALSE(document_.isModified());
    // The picker offers a usable path, so the refusal comes from the edit mode None that the
    // failed load left behind and not from a cancelled choice.
    EXPECT_FALSE(document_.save([&] { return path("x.lrm"); }).written);
    EXPECT_FALSE(QFile::exists(path("x.lrm")));
}

TEST_F(FormDocumentTest, KnowsWhenItsFileWasChangedOnDisk)
{
    const QString lrm = exampleCopy();
    document_.load(lrm);
    EXPECT_FALSE(document_.fileChangedOnDisk());
    QFile file(lrm);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // One appended space is enough to make the file differ from the one that was loaded.
    file.write(" ");
    file.close();
    EXPECT_TRUE(document_.fileChangedOnDisk());
    // The picker is an empty function, which works because a form with a file of its own does not
    // ask. The save also renews what the document knows of the file, so the next check compares
    // with its own write.
    ASSERT_TRUE(document_.save({}).written);
    EXPECT_FALSE(document_.fileChangedOnDisk()) << "its own save is no outside change";
}

// Each field undoes its own edits, as each box of the editor does; the
// change marker follows every field back to its saved step.
TEST_F(FormDocumentTest, UndoStaysInItsFieldAndTheMarkerFollowsTheSavedStep)
{
    // The marker signals just when its value flips: two edits give one signal. takeFirst empties
    // the list again, so the later count of 1 stands for the flip back alone.
    QSignalSpy modified(&document_, &FormDocument::modifiedChanged);
    document_.setText("MemXingMing", G("张三"));
    document_.setText("MemXingBie", G("男"));
    EXPECT_TRUE(document_.isModified());
    ASSERT_EQ(modified.size(), 1);
    EXPECT_TRUE(modified.takeFirst().at(0).toBool());

    document_.textDocument("MemXingMing")->undo();
    EXPECT_EQ(document_.text("MemXingMing"), "");
    EXPECT_EQ(document_.text("MemXingBie"), G("男")) << "the other field keeps its edit";
    EXPECT_TRUE(document_.isModified());
    // The marker clears once both fields are back at their saved step. After the first undo the
    // other field was still changed.
    document_.textDocument("MemXingBie")->undo();
    EXPECT_FALSE(document_.isModified());
    ASSERT_EQ(modified.size(), 1);
    EXPECT_FALSE(modified.takeFirst().at(0).toBool());

    document_.setText("MemXingBie", G("女"));
    document_.setSaved();
    EXPECT_FALSE(document_.isModified());
    // The saved step now lies ahead in the undo stack, so undoing moves away from it and redoing
    // returns to it.
    document_.textDocument("MemXingBie")->undo();
    EXPECT_TRUE(document_.isModified()) << "behind the save is a change again";
    document_.textDocument("MemXingBie")->redo();
    EXPECT_FALSE(document_.isModified());

    // Starting the history drops the undo steps but keeps the text.
    document_.startHistory();
    EXPECT_FALSE(document_.textDocument("MemXingBie")->isUndoAvailable());
    EXPECT_EQ(document_.text("MemXingBie"), G("女"));
}

// Marking the form saved tells of the change once (each window's caption
// follows it), not twice for each of its texts.
TEST_F(FormDocumentTest, MarkingSavedTellsOfTheChangeOnce)
{
    struct Row {
        const char* name;
        bool edited;
        qsizetype told;
    };
    for (const Row& row : {Row{"edited", true, 1}, Row{"unchanged", false, 0}}) {
        SCOPED_TRACE(row.name);
        // Each row starts from an unmodified form, so the second row has nothing to mark and
        // expects no signal.
        document_.startHistory();
        if (row.edited)
            document_.setText("MemXingMing", G(row.name));
        // Created after the edit, so the flip to modified is not counted and just the signals of
        // setSaved remain.
        QSignalSpy modified(&document_, &FormDocument::modifiedChanged);
        document_.setSaved();
        EXPECT_FALSE(document_.isModified());
        ASSERT_EQ(modified.size(), row.told);
        if (row.told > 0) {
            EXPECT_FALSE(modified.at(0).at(0).toBool());
        }
    }
}

TEST_F(FormDocumentTest, SignalsWhatChanged)
{
    // The counts below separate the signals: one text change and one photo change give one
    // textChanged, one photoChanged and two contentsChanged.
    QSignalSpy texts(&document_, &FormDocument::textChanged);
    QSignalSpy photos(&document_, &FormDocument::photoChanged);
    QSignalSpy contents(&document_, &FormDocument::contentsChanged);
    QSignalSpy captions(&document_, &FormDocument::captionChanged);
    document_.setText("MemMinZu", G("汉"));
    document_.setText("MemMinZu", G("汉")); // the same text is no change
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.at(0).at(0).value<std::string_view>(), "MemMinZu");

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    document_.setPhoto(photoFromImage(PhotoKind::Bitmap, image));
    EXPECT_EQ(photos.size(), 1);
    EXPECT_EQ(contents.size(), 2);
    EXPECT_TRUE(document_.isModified()) << "a new photo is a change";
    document_.setSaved();
    EXPECT_FALSE(document_.isModified());

    document_.setCaption(QStringLiteral("甲.lrm"));
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions.at(0).at(0).toString(), QStringLiteral("甲.lrm"));
}

TEST_F(FormDocumentTest, PhotoStepsUndoAndCountAsChanges)
{
    // Photos of one solid colour differ in their bytes, which is how shows() tells the steps
    // apart.
    const auto photoOf = [](Qt::GlobalColor colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        return photoFromImage(PhotoKind::Bitmap, image);
    };
    const Photo red = photoOf(Qt::red);
    const Photo blue = photoOf(Qt::blue);
    const auto shows = [this](const Photo& photo) {
        return document_.photo() && document_.photo()->bytes == photo.bytes;
    };
    document_.setPhoto(red);
    // The red photo becomes the start of the history, so undo can reach it but not go behind it.
    document_.startHistory();
    EXPECT_FALSE(document_.isPhotoUndoAvailable()) << "the started photo is no step";
    QSignalSpy photos(&document_, &FormDocument::photoChanged);

    // Removing the photo is a step like any other. The steps are now red, no photo, blue.
    document_.setPhoto(std::nullopt);
    document_.setPhoto(blue);
    EXPECT_TRUE(document_.isModified());
    document_.undoPhoto();
    EXPECT_FALSE(document_.photo()) << "back to the removed photo";
    document_.undoPhoto();
    EXPECT_TRUE(shows(red));
    EXPECT_FALSE(document_.isModified()) << "back at the saved step";
    EXPECT_FALSE(document_.isPhotoUndoAvailable());
    document_.undoPhoto(); // nothing behind the start
    EXPECT_TRUE(shows(red));
    document_.redoPhoto();
    document_.redoPhoto();
    EXPECT_TRUE(shows(blue));
    EXPECT_FALSE(document_.isPhotoRedoAvailable());
    // Two photos set, two undos that moved and two redos make 6. The undo at the start changed
    // nothing and sent no signal.
    EXPECT_EQ(photos.size(), 6);

    document_.setSaved();
    document_.undoPhoto();
    EXPECT_TRUE(document_.isModified()) << "behind the save is a change";
    // Blue was saved as the third step. Green now takes that same place, so the marker must not go
    // by position alone: after the undo below, no step equals the saved one.
    document_.setPhoto(photoOf(Qt::green));
    EXPECT_FALSE(document_.isPhotoRedoAvailable()) << "a new step drops the undone ones";
    document_.undoPhoto();
    EXPECT_TRUE(document_.isModified()) << "the saved step was dropped: no step is it any more";
}

TEST_F(FormDocumentTest, ResumeParagraphsHangHoweverTheyAreMade)
{
    QTextDocument* resume = document_.textDocument("MemJianLi");
    // A hanging paragraph has a left margin above zero and a negative indent of its first line.
    // Every block is checked, the empty one after a final line break included.
    const auto allHang = [resume] {
        for (QTextBlock block = resume->begin(); block.isValid(); block = block.next())
            if (block.blockFormat().textIndent() >= 0 || block.blockFormat().leftMargin() <= 0)
                return false;
        return true;
    };
    document_.setText("MemJianLi", G("1990.09--1994.07  大学\r\n1994.07--  工作\r\n"));
    EXPECT_TRUE(allHang());
    QTextCursor cursor(resume);
    cursor.movePosition(QTextCursor::End);
    // Text inserted through a cursor goes past setText, so this shows that the format does not
    // depend on that call.
    cursor.insertText(QStringLiteral("2000.01--\n2001.01--"));
    EXPECT_TRUE(allHang());
    // The text ended in a line break, which left an empty third block. The first inserted line
    // fills it and the second makes the fourth.
    EXPECT_EQ(resume->blockCount(), 4);
}

// "检查简历" and the two clean-up commands work on the document as on any form.
TEST_F(FormDocumentTest, ResumeCommandsWorkOnTheDocument)
{
    document_.startBlank();
    document_.setText("MemJianLi", G("1990.09--1994.07 大学(学习)\r\n\r\n1994.07--  工作"));
    // The text set so far becomes the saved start, so the two undo calls at the end can lead back
    // to an unmodified form.
    document_.startHistory();

    QSignalSpy stateChanges(&document_, &FormDocument::stateChanged);
    const GbkString report = checkResume(document_);
    EXPECT_EQ(document_.state.checkMessages, report);
    EXPECT_FALSE(checkReportMessages(report).empty());
    // The report is stored in the document's state, which is announced once, while the fields stay
    // as they were.
    EXPECT_EQ(stateChanges.size(), 1);
    EXPECT_FALSE(document_.isModified()) << "a check changes no field";

    document_.rewriteResume(replaceEnglishPunctuation);
    // This step turns the half-width brackets into full-width ones and leaves the spaces and the
    // blank line for the next step.
    EXPECT_EQ(document_.text("MemJianLi"), G("1990.09--1994.07 大学（学习）\r\n\r\n1994.07--  工作"));
    document_.rewriteResume(replaceResumeSpaces);
    EXPECT_EQ(document_.text("MemJianLi").find("\r\n\r\n"), GbkString::npos);
    EXPECT_TRUE(document_.isModified());
    document_.textDocument("MemJianLi")->undo();
    document_.textDocument("MemJianLi")->undo();
    EXPECT_EQ(document_.text("MemJianLi"), G("1990.09--1994.07 大学(学习)\r\n\r\n1994.07--  工作"))
        << "one undo step each";
    EXPECT_FALSE(document_.isModified());
}

// The live check's findings, as the editor's marks and the status bar show
// them: a pause after an edit of the resume or the work date checks again.
TEST_F(FormDocumentTest, LiveCheckFindsTheFaultyLinesAfterAPause)
{
    document_.setText("MemGongZuo", "199009");
    document_.setText("MemJianLi", G("1990.09--1994.07  甲大学学习\r\n"
                                     "1994.07--2001.03  乙局科员(学习)\r\n"
                                     "\r\n"
                                     "2001.03--         乙局副局长\r\n"));
    // Counted before the check exists, so the later comparison shows that its marks add no undo
    // step to the resume.
    const int undoSteps = document_.textDocument("MemJianLi")->availableUndoSteps();
    ResumeLiveCheck check(document_, true);
    QSignalSpy checked(&check, &ResumeLiveCheck::checked);
    // The check starts enabled and runs once without any edit. wait() also runs the event loop,
    // without which its timer could not fire.
    ASSERT_TRUE(checked.wait(5000));
    ASSERT_TRUE(check.hasResult());
    // The two brackets on the second line give one finding each and the blank third line gives
    // one, which makes 3.
    EXPECT_EQ(check.findings().size(), 3u);
    EXPECT_EQ(check.messagesOnLine(1).join(u'\n'),
              QStringLiteral("第2行出现英文[左括号]\n第2行出现英文[右括号]"));
    EXPECT_TRUE(check.lineHasRule(1, CheckRule::HalfWidthPunctuation));
    EXPECT_TRUE(check.lineHasRule(2, CheckRule::BlankLine));
    EXPECT_TRUE(check.messagesOnLine(0).isEmpty());
    EXPECT_EQ(document_.textDocument("MemJianLi")->availableUndoSteps(), undoSteps) << "no edit";

    document_.setText("MemGongZuo", "199801"); // the work date is read too
    ASSERT_TRUE(checked.wait(5000));
    EXPECT_TRUE(std::ranges::any_of(check.findings(), [](const CheckFinding& finding) {
        return gbk::toUnicode(finding.message).contains(QStringLiteral("参加工作时间"));
    }));

    document_.setText("MemXingMing", G("张三")); // other fields start no check
    // wait() returns false when no signal arrives. Three pauses give a check started by mistake
    // ample time to show itself.
    EXPECT_FALSE(checked.wait(ResumeLiveCheck::kPauseMilliseconds * 3));

    // Switching off also drops the last findings, so no outdated marks remain to be shown.
    check.setEnabled(false);
    EXPECT_FALSE(check.hasResult());
    EXPECT_TRUE(check.findings().empty());
}

TEST_F(FormDocumentTest, ExportsAndImportsIntoANewForm)
{
    document_.load(exampleCopy());
    const QString docx = path("张明远.docx");
    RecordingSink sink;
    WordExchangeOptions options;
    // The template is named explicitly, so the export does not depend on an installed copy.
    options.templatePath = QStringLiteral(VELMORA_WORD_TEMPLATE);
    ASSERT_TRUE(exportWordFile(document_, docx, sink, options).succeeded);
    EXPECT_FALSE(document_.isModified());

    // Importing goes into a separate document, so the fields compared below can have come just
    // from the Word file.
    FormDocument imported;
    QSignalSpy stateChanges(&imported, &FormDocument::stateChanged);
    ASSERT_TRUE(importWordFile(imported, docx, sink).succeeded);
    EXPECT_EQ(imported.state.editMode, EditMode::Add) << "saving asks for a file";
    EXPECT_FALSE(stateChanges.isEmpty());
    EXPECT_TRUE(imported.isModified()) << "an imported form is not saved yet";
    for (const char* control : {"MemXingMing", "MemXingBie", "MemMinZu", "MemXianRen", "MemNiRen"})
        EXPECT_EQ(imported.text(control), document_.text(control)) << control;
    ASSERT_TRUE(imported.photo());
}

TEST_F(FormDocumentTest, PrintsWhatItHolds)
{
    document_.load(exampleCopy());
    // The layout comes from the source tree. Both the report and the memo texts are built from the
    // document without a printer or a window.
    const report::Report report =
        preparePrintReport(document_, 20, QStringLiteral(VELMORA_SOURCE_DIR "/resources/print/RMBPrint.rmf"));
    const std::vector<PrintMemo> memos = printMemoTexts(document_);
    ASSERT_FALSE(memos.empty());
    EXPECT_FALSE(report.pages.empty());
    // Preparing a print reads the form and must not leave it marked as changed.
    EXPECT_FALSE(document_.isModified());
}

} // namespace

/*
 * Drives the form editor inside a real main window by keys, mouse, wheel and menu commands, then
 * checks the boxes, the document behind them and the files on disk. Each test starts from a fresh
 * main window with one blank form, built by init and torn down by cleanup. Dialogs go to a script:
 * a test fills in the answers before the step that asks, and afterwards reads what was shown.
 * Tests that need stored content open the example form, or a copy of it in a temporary directory
 * when they are going to write. Posted work such as layout runs only when events are processed, so
 * several tests do that before they measure.
 */
#include "scripted_prompts.h"

#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_page.h"
#include "app/editor/editor_window.h"
#include "app/editor/page_layout.h"
#include "app/main/main_window.h"
#include "app/preview/print_preview_window.h"
#include "base/gbk.h"
#include "document/field_limits.h"
#include "document/field_table.h"
#include "document/form_document.h"
#include "document/lrm_file.h"
#include "document/unstored_fields.h"
#include "picture/photo_image.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <QWheelEvent>

#include <functional>
#include <memory>

using namespace velmora;

namespace {

// A photo is held as JPEG, which keeps a plain colour within a few steps.
bool nearlyBlue(const QColor& colour)
{
    // Pure blue is 0, 0, 255, so a decoded 2, 0, 252 passes, while blue blended half with white
    // fails on red and green.
    return colour.red() < 16 && colour.green() < 16 && colour.blue() > 240;
}

const QString kExampleForm = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// A file that cannot be opened reads as empty, so two missing files would compare equal; callers
// first make sure that the files exist.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The literals here are UTF-8, while the document takes and returns GBK bytes; both sides of a
// comparison have to be GBK.
GbkString gbkText(const char* utf8)
{
    return gbk::fromUtf8(utf8);
}

// Sends one wheel event to the middle of the widget and returns when it has been handled. The
// angle is in eighths of a degree, 120 being one notch of a common wheel; a negative y scrolls
// down. The pixel delta is left null, so the angle alone counts.
void turnWheel(QWidget* widget, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void turnWheel(QWidget* widget, int delta)
{
    turnWheel(widget, QPoint(0, delta));
}

// Where the form's boxes lie, in the scroll box's viewport.
QRect shownBoxes(EditorWindow& editor)
{
    // Children's geometries are relative to the panel, and the panel's position is relative to the
    // viewport, negative once scrolled. Adding the two gives the place on the screen's side of the
    // scrolling.
    QWidget* panel = editor.pagePanel(Page::Front);
    QRect boxes;
    // Only direct children count: a box's own viewport has its geometry in the box's coordinates
    // and would distort the union.
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        boxes |= child->geometry();
    return boxes.translated(panel->pos());
}

} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it. A slot whose
// name ends in _data supplies the rows for the slot of the same name, and init and cleanup then
// surround each row.
class EditorWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The script has to be installed before the main window exists, so that no dialog of the
        // window can reach the real prompts and block the run.
        prompts = std::make_unique<ScriptedPrompts>();
        window = std::make_unique<MainWindow>();
        installSubsystemCommands(*window);
        window->resize(900, 700);
        window->show();
        editor = window->newDocument();
        // Lets the posted work run, among it the layout and the building of the front page's
        // boxes, so that a test starts with a settled window.
        QCoreApplication::processEvents();
    }
    void cleanup()
    {
        // The window goes first, while the script is still installed to answer whatever closing
        // asks. The editor pointer is not reset; init sets it again before the next test uses it.
        window.reset();
        prompts.reset();
    }

    void controlsLieWhereTheFieldTablePutsThem()
    {
        for (const FieldSpec& field : fieldTable()) {
            QWidget* widget = editor->control(field.control);
            QVERIFY2(widget, field.control.data());
            QCOMPARE(widget->objectName(),
                     QString::fromUtf8(field.control.data(), qsizetype(field.control.size())));
            QCOMPARE(widget->geometry(), QRect(field.left, field.top, field.width, field.height));
            QCOMPARE(widget->parentWidget(), editor->pagePanel(field.page));
            // The photo box shows no text of the form, so its font is not checked. The others use
            // 16 px, which is 12 pt at 96 dpi.
            if (field.kind != FieldKind::Photo)
                QCOMPARE(widget->font().pixelSize(), 16);
        }
        for (Page page : {Page::Front, Page::Back})
            QCOMPARE(editor->pagePanel(page)->size(), QSize(kPageWidth, kPageHeight));
        QCOMPARE(editor->pages()->tabText(0), QStringLiteral("任免表正面"));
        QCOMPARE(editor->pages()->tabText(1), QStringLiteral("任免表背面"));
        QCOMPARE(editor->pages()->currentIndex(), 0);
    }

    void tabWalksTheFieldTable()
    {
        // Each page is walked on its own, starting at its first text box and following Qt's focus
        // chain.
        for (Page page : {Page::Front, Page::Back}) {
            QStringList expected;
            for (const FieldSpec& field : textFields())
                if (field.page == page)
                    expected << QString::fromUtf8(field.control.data(), qsizetype(field.control.size()));
            // The first box is put in by hand because the walk begins on it; nextInFocusChain
            // would give it only after a full round.
            QStringList walked{expected.first()};
            QWidget* widget = editor->control(expected.first().toStdString());
            while (walked.size() < expected.size()) {
                widget = widget->nextInFocusChain();
                // The chain also holds widgets that are no text box of this page, such as
                // viewports and the photo box. They are skipped; as the chain is a ring that
                // contains the first box, the loop comes to an end.
                while (!expected.contains(widget->objectName()))
                    widget = widget->nextInFocusChain();
                walked << widget->objectName();
            }
            QCOMPARE(walked, expected);
        }
    }

    // The back page's boxes are built when it is first shown, with the
    // form's texts in them, and building them is no edit.
    void backPageIsBuiltWhenFirstShown()
    {
        EditorWindow* opened = window->openLrm(kExampleForm);
        QCoreApplication::processEvents();
        // Looks for the panel by name instead of through pagePanel or control, since asking the
        // editor for a box builds it and would spoil the check. builtControl only reports what is
        // there already.
        QVERIFY(!opened->findChild<QWidget*>(QStringLiteral("Panel2")));
        QVERIFY(!opened->builtControl("MemXingMing1"));
        opened->turnPage(PageTurn::Last);
        QCOMPARE(opened->pages()->currentIndex(), 1);
        QVERIFY(opened->findChild<QWidget*>(QStringLiteral("Panel2")));
        auto* spouse = qobject_cast<QPlainTextEdit*>(opened->builtControl("MemXingMing1"));
        QVERIFY(spouse);
        QVERIFY(spouse->isVisible());
        QCOMPARE(spouse->toPlainText(), QStringLiteral("李文静"));
        QCOMPARE(spouse->accessibleName(), fieldDisplayName("MemXingMing1"));
        QVERIFY(!opened->document()->isModified());
        // Filling the box must leave no undo step, or Ctrl+Z in a box just shown would take away
        // the text read from the file.
        QVERIFY(!spouse->document()->isUndoAvailable());
        spouse->setFocus();
        // The cursor goes to the end first, so the typed letter is appended to the name; the
        // comparison below counts on that place.
        QTest::keyClick(spouse, Qt::Key_End);
        QTest::keyClicks(spouse, QStringLiteral("x"));
        QVERIFY(opened->document()->isModified());
        QCOMPARE(gbk::toUnicode(opened->document()->text("MemXingMing1")), QStringLiteral("李文静x"));
    }

    void textsTravelAsGbkWithCrLf()
    {
        const GbkString resume = gbkText("1990.09--1994.07  北京大学学生\r\n1994.07--  某单位工作\r\n");
        // The text ends with a line break, which must come back too: a conversion that drops the
        // last empty paragraph would fail here.
        editor->document()->setText("MemJianLi", resume);
        QCOMPARE(editor->document()->text("MemJianLi"), resume);
        editor->document()->setText("MemDanWei7", gbkText("第一行\r\n第二行"));
        QCOMPARE(editor->document()->text("MemDanWei7"), gbkText("第一行\r\n第二行"));
        // Inside the box a line ends with a single \n; the CR LF pair exists only in the text the
        // document hands out.
        QCOMPARE(static_cast<QPlainTextEdit*>(editor->control("MemDanWei7"))->toPlainText(),
                 QStringLiteral("第一行\n第二行"));
        // An unknown control name throws instead of giving an empty text, so a misspelt name
        // cannot pass for an empty field.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, editor->document()->text("MemNoSuchField"));
    }

    // The boxes show the document's own texts: what is typed is the
    // document's at once, and the window keeps no text of its own.
    void boxesShowTheDocumentsTexts()
    {
        for (const FieldSpec& field : textFields()) {
            QWidget* box = editor->control(field.control);
            // The resume is a QTextEdit and the other text boxes are QPlainTextEdits. The cast is
            // unchecked, so it has to follow the field's kind.
            QTextDocument* shown = field.kind == FieldKind::Resume
                                       ? static_cast<QTextEdit*>(box)->document()
                                       : static_cast<QPlainTextEdit*>(box)->document();
            // Compares the pointers, not the contents: box and document share one QTextDocument,
            // so there is no copy that could fall behind.
            QCOMPARE(shown, editor->document()->textDocument(field.control));
        }
        QTest::keyClicks(editor->control("MemMinZu"), QStringLiteral("Han"));
        QCOMPARE(editor->document()->text("MemMinZu"), GbkString("Han"));
        QImage image(30, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        editor->document()->setPhoto(photoFromImage(PhotoKind::Bitmap, image));
        // grab paints the box at once, without waiting for the event loop, so the new photo has to
        // be in place by then.
        QVERIFY(nearlyBlue(editor->control("Image1")->grab().toImage().pixelColor(10, 10)));
    }

    // A photo is decoded on a worker until the box is painted: whatever
    // changes came before the paint, the box shows the last photo.
    void photoBoxShowsTheLastPhotoBeforeItsPaint()
    {
        // Makes a picture of one colour, so that a single pixel of the painted box tells which
        // photo it shows.
        const auto plain = [](Qt::GlobalColor colour) {
            QImage image(30, 40, QImage::Format_RGB32);
            image.fill(colour);
            return photoFromImage(PhotoKind::Bitmap, image);
        };
        struct Case {
            const char* name;
            std::function<void(FormDocument&)> changes;
            QColor shown;
        };
        // The last two cases step back and forth in the photo's history. The decoding started for
        // a photo since replaced must not win over the one that is current now.
        const Case cases[] = {
            {"one photo", [&](FormDocument& form) { form.setPhoto(plain(Qt::blue)); }, Qt::blue},
            {"two photos",
             [&](FormDocument& form) {
                 form.setPhoto(plain(Qt::blue));
                 form.setPhoto(plain(Qt::green));
             },
             Qt::green},
            {"a photo taken back",
             [&](FormDocument& form) {
                 form.setPhoto(plain(Qt::blue));
                 form.setPhoto(plain(Qt::green));
                 form.undoPhoto();
             },
             Qt::blue},
            {"taken back and forth",
             [&](FormDocument& form) {
                 form.setPhoto(plain(Qt::blue));
                 form.setPhoto(plain(Qt::green));
                 form.undoPhoto();
                 form.redoPhoto();
             },
             Qt::green},
        };
        for (const Case& c : cases) {
            // A new form for each case, so that its photo history starts empty. The local name
            // hides the member of the same name.
            EditorWindow* editor = window->newDocument();
            c.changes(*editor->document());
            // No events are processed between the changes and this paint, so a decoded picture
            // that waits for the event loop to be delivered would come too late.
            const QColor shown = editor->control("Image1")->grab().toImage().pixelColor(10, 10);
            // Each channel may be off by up to 15 steps, since the photo has gone through JPEG.
            // Blue and green differ by 255 in two channels, so the cases cannot be mistaken for
            // each other.
            QVERIFY2(qAbs(shown.red() - QColor(c.shown).red()) < 16 &&
                         qAbs(shown.green() - QColor(c.shown).green()) < 16 &&
                         qAbs(shown.blue() - QColor(c.shown).blue()) < 16,
                     c.name);
        }
    }

    void settingTheSameTextChangesNothing()
    {
        EditorWindow* opened = window->openLrm(kExampleForm);
        // Writes each field's own text back to it. Had one box normalised its text on the way out
        // or in, the form would count as changed.
        for (const FieldSpec& field : textFields())
            opened->document()->setText(field.control, opened->document()->text(field.control));
        QVERIFY(!opened->document()->isModified());
        // The counterpart: a different text does mark the form, so the check above does not pass
        // merely because setText never marks anything.
        opened->document()->setText("MemMinZu", gbkText("回族"));
        QVERIFY(opened->document()->isModified());
    }

    void resumeHasAHangingIndent()
    {
        QTextEdit* box = editor->resumeBox();
        // Without rich text a paste cannot bring in paragraph formats of its own, which would
        // replace the indent.
        QVERIFY(!box->acceptRichText());
        editor->document()->setText("MemJianLi", gbkText("1990.09--1994.07  第一条\r\n1994.07--  第二条"));
        int blocks = 0;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next(), ++blocks) {
            // The margin moves the whole paragraph in by 144 and the negative indent moves its
            // first line back, to 144 - 144 = 0. So the dates stand at the edge and wrapped lines
            // start at 144.
            QCOMPARE(block.blockFormat().leftMargin(), 144.0);
            QCOMPARE(block.blockFormat().textIndent(), -144.0);
        }
        // One CR LF makes one break, so two entries give two blocks. The count also proves that
        // the loop looked at both.
        QCOMPARE(blocks, 2);
        // A bar that is always there takes the same width from a short resume as from a long one,
        // so lines do not wrap anew when the text outgrows the box.
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // Paragraphs typed, made with Enter, pasted or left after everything
    // was deleted get the indent as well as those read from a file.
    void everyResumeParagraphHangs()
    {
        QTextEdit* box = editor->resumeBox();
        // Walks the blocks instead of asking the cursor, whose format would tell of one paragraph
        // only. A QTextDocument has at least one block even when empty, so the answer is never
        // given over nothing.
        auto allHang = [box] {
            for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
                if (block.blockFormat().leftMargin() != 144.0 || block.blockFormat().textIndent() != -144.0)
                    return false;
            return true;
        };
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("1990.09--  first"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("1994.07--  second"));
        QCOMPARE(box->document()->blockCount(), 2);
        QVERIFY(allHang());

        // Deleting everything leaves one empty paragraph, and the text typed next takes over its
        // format; the indent must have survived there.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QStringLiteral("2001.01--  third"));
        QVERIFY(allHang());

        box->selectAll();
        // The text replaces the selection. Its closing line break opens a third, empty paragraph,
        // which has to hang like the other two.
        box->insertPlainText(QStringLiteral("2002.02--  第四条\n2003.03--  第五条\n"));
        QCOMPARE(box->document()->blockCount(), 3);
        QVERIFY(allHang());
        // Undo brings back paragraphs with the formats recorded for them, so the indent must be
        // part of that history or be set again afterwards.
        box->undo();
        QVERIFY(allHang());

        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("x"));
        QVERIFY2(allHang(), "typed over all");
        // Undoing several steps in a row passes through earlier states. An undo with nothing left
        // to take back does nothing, so the number need not match the steps made.
        for (int i = 0; i < 6; ++i)
            box->undo();
        QVERIFY2(allHang(), "undone");
        editor->document()->setText("MemJianLi", "");
        QTest::keyClicks(box, QStringLiteral("a"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY2(allHang(), "after emptying");
        // The first Backspace joins the empty second paragraph to the first and the next one
        // deletes the "a". Return then splits a paragraph that has no text to carry a format.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY2(allHang(), "after backspace");
    }

    void resumeVisualLines()
    {
        editor->document()->setText("MemJianLi", gbkText("第一行\r\n第二行\r\n"));
        // The closing line break opens an empty third paragraph, which is not counted.
        QCOMPARE(editor->resumeVisualLineCount(), 2);
        // A long entry wraps; its lines count one each.
        GbkString entry = gbkText("1990.09--1994.07  ");
        // Forty full-width characters at 16 px take 640 px besides the dates, enough to wrap. The
        // exact number of lines depends on the font, hence only a lower bound below.
        for (int i = 0; i < 40; ++i)
            entry += gbkText("长");
        editor->document()->setText("MemJianLi", entry);
        QVERIFY(editor->resumeVisualLineCount() >= 2);
        editor->document()->setText("MemJianLi", {});
        // An empty document still has one block, yet it counts as no line at all.
        QCOMPARE(editor->resumeVisualLineCount(), 0);
    }

    void zoomSteps()
    {
        QWidget* front = editor->pagePanel(Page::Front);
        // Starts with the unzoomed width, then takes the width after each of four steps, one more
        // than there are steps to go down.
        QList<int> widths{front->width()};
        for (int i = 0; i < 4; ++i) {
            editor->zoomOutPage();
            widths << front->width();
        }
        // Each step takes nine tenths: 921 × 0.9 = 828.9, so 829; then 746.1 and 671.4 round to
        // 746 and 671. The fourth call finds the smallest step reached and changes nothing.
        QCOMPARE(widths, (QList<int>{921, 829, 746, 671, 671}));

        // A new window, since this one already stands at its smallest step and zoom belongs to the
        // window. The step up divides by 0.9: 921 / 0.9 = 1023.3, so 1023, and a second call stays
        // there.
        auto fresh = window->newDocument();
        front = fresh->pagePanel(Page::Front);
        fresh->zoomInPage();
        QCOMPARE(front->width(), 1023);
        fresh->zoomInPage();
        QCOMPARE(front->width(), 1023);
        // Every place, size and font size is scaled and rounded on its own.
        QCOMPARE(fresh->control("MemXingMing")->geometry(), QRect(272, 44, 100, 46));
        // The photo box goes from 129 × 161 to 143.3 × 178.9, rounded to 143 × 179.
        QCOMPARE(fresh->control("Image1")->geometry(), QRect(701, 44, 143, 179));
        // The rounding is done in points: 12 / 0.9 = 13.3 gives 13 pt, and 13 pt at 96 dpi are
        // 17.3, so 17 px. Scaling the 16 px directly would give 18.
        QCOMPARE(fresh->control("MemXingMing")->font().pixelSize(), 17); // 12 pt → 13 pt
        QCOMPARE(front->height(), 890);
        // The back page never zooms, and zooming changes nothing of the form.
        QCOMPARE(fresh->pagePanel(Page::Back)->size(), QSize(921, 801));
        QVERIFY(!fresh->document()->isModified());
    }

    void zoomCommandsActOnTheActiveWindow()
    {
        // The commands belong to the main window and have to find the editor that is active; here
        // it is the only one.
        window->action(ActionId::ZoomIn)->trigger();
        QCOMPARE(editor->pagePanel(Page::Front)->width(), 1023);
        window->action(ActionId::ZoomOut)->trigger();
        // In and out again ends at exactly 921, so rounding at one step does not carry over into
        // the next.
        QCOMPARE(editor->pagePanel(Page::Front)->width(), 921);
    }

    // The check of 实际大小, 适合宽度 and 适合页面 names the fit the active
    // window shows: none once it was zoomed in or out, each window its own.
    void fitCheckFollowsTheZoom()
    {
        // Collects the names of all checked fits instead of the first, so two checked at once
        // would show as a joined text and fail.
        const auto checkedFit = [this] {
            QStringList checked;
            for (ActionId id :
                 {ActionId::ActualSizeAction, ActionId::FitWidthAction, ActionId::FitPageAction})
                if (window->action(id)->isChecked())
                    checked << window->action(id)->objectName();
            return checked.join(u',');
        };
        QCOMPARE(checkedFit(), QStringLiteral("ActualSizeAction"));
        window->action(ActionId::ZoomIn)->trigger();
        QCOMPARE(checkedFit(), QString());
        window->action(ActionId::ZoomIn)->trigger(); // at the largest step: no zoom, nothing checked
        QCOMPARE(checkedFit(), QString());
        window->action(ActionId::FitWidthAction)->trigger();
        QCOMPARE(checkedFit(), QStringLiteral("FitWidthAction"));
        window->action(ActionId::ZoomOut)->trigger();
        QCOMPARE(checkedFit(), QString());

        // The new form becomes the active window and starts at its actual size, whatever the first
        // one was zoomed to.
        EditorWindow* other = window->newDocument();
        QCOMPARE(checkedFit(), QStringLiteral("ActualSizeAction"));
        window->action(ActionId::FitPageAction)->trigger();
        QCOMPARE(checkedFit(), QStringLiteral("FitPageAction"));
        // Back in the first window, last zoomed out by a step, nothing is checked: the check must
        // be set anew whenever the active window changes, not only when a command runs.
        window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
        QCOMPARE(checkedFit(), QString());
        window->action(ActionId::ActualSizeAction)->trigger();
        QCOMPARE(checkedFit(), QStringLiteral("ActualSizeAction"));
        other->parentWidget()->close();
    }

    void wheelScrollsThePage()
    {
        QScrollBar* bar = editor->scrollBox(Page::Front)->verticalScrollBar();
        // The range has to exceed one notch, or the first turn would be cut short and the expected
        // 120 would be wrong.
        QVERIFY(bar->maximum() > 120);
        QWidget* resumeViewport = editor->resumeBox()->viewport();
        // The event goes to the viewport of a text box, where a real wheel event arrives. The page
        // must move even though the pointer is over a box that could scroll by itself.
        turnWheel(static_cast<QPlainTextEdit*>(editor->control("MemXianRen"))->viewport(), -120);
        QCOMPARE(bar->value(), 120);
        turnWheel(resumeViewport, -120);
        // One unit of the angle is one pixel, so two notches make 240 unless the range ends
        // earlier.
        QCOMPARE(bar->value(), qMin(240, bar->maximum()));
        turnWheel(resumeViewport, 120);
        QCOMPARE(bar->value(), qMin(240, bar->maximum()) - 120);
        // Twenty notches come to 2400 px, far beyond the page's 801, so the bar must stop at its
        // end and later at 0.
        for (int i = 0; i < 20; ++i)
            turnWheel(editor->pagePanel(Page::Front), -120);
        QCOMPARE(bar->value(), bar->maximum());
        for (int i = 0; i < 20; ++i)
            turnWheel(editor->pagePanel(Page::Front), 120);
        QCOMPARE(bar->value(), 0);
    }

    // Both ways, by the scroll bars' arrows, the wheel and the keys; PageUp
    // and PageDown stay with the boxes that move their cursor by them.
    void zoomedPageScrollsBothWays()
    {
        // The page zoomed to 1023 × 890 is larger than this window both ways, so both bars have a
        // range.
        window->resize(800, 600);
        editor->zoomInPage();
        QCoreApplication::processEvents();
        QScrollArea* box = editor->scrollBox(Page::Front);
        QScrollBar* across = box->horizontalScrollBar();
        QScrollBar* down = box->verticalScrollBar();
        // Room for more than three arrow steps keeps the short moves below clear of the ends,
        // where they would be cut off.
        QVERIFY(across->maximum() > 3 * PageScrollBox::kArrowStep);
        QVERIFY(down->maximum() > 3 * PageScrollBox::kArrowStep);
        // Starts one step in from the left, so that a move to the left has somewhere to go.
        across->setValue(PageScrollBox::kArrowStep);
        down->setValue(0);
        // Runs one action and gives the distance both bars moved. Checking both at once also
        // catches a move along the wrong axis.
        const auto moved = [&](auto&& act) {
            const QPoint before(across->value(), down->value());
            act();
            return QPoint(across->value(), down->value()) - before;
        };
        QCOMPARE(moved([&] { across->triggerAction(QAbstractSlider::SliderSingleStepAdd); }),
                 QPoint(PageScrollBox::kArrowStep, 0));
        QCOMPARE(moved([&] { down->triggerAction(QAbstractSlider::SliderSingleStepAdd); }),
                 QPoint(0, PageScrollBox::kArrowStep));
        QWidget* name = editor->control("MemXingMing");
        QWidget* resume = editor->resumeBox()->viewport();
        // Less than a full notch counts as well: 30 units move 30 px instead of being rounded
        // away. Turning to negative x scrolls to the right.
        QCOMPARE(moved([&] { turnWheel(resume, QPoint(-30, 0)); }), QPoint(30, 0));
        // Shift turns the wheel's vertical movement into a sideways one, so the vertical bar must
        // stay where it is.
        QCOMPARE(moved([&] { turnWheel(name, QPoint(0, -40), Qt::ShiftModifier); }), QPoint(40, 0));
        QCOMPARE(moved([&] { turnWheel(box->viewport(), QPoint(20, 0)); }), QPoint(-20, 0));

        // A screen at a time, as far as the range goes.
        across->setValue(0);
        down->setValue(0);
        // From 0 a page step ends at the range's end if that comes first; a range of 200 with a
        // page step of 700 moves 200.
        const QPoint screen(qMin(across->pageStep(), across->maximum()),
                            qMin(down->pageStep(), down->maximum()));
        // With Alt the keys go sideways. The second press comes from the resume, which keeps the
        // plain keys for itself but must let these through.
        QCOMPARE(moved([&] { QTest::keyClick(name, Qt::Key_PageDown, Qt::AltModifier); }),
                 QPoint(screen.x(), 0));
        QCOMPARE(moved([&] { QTest::keyClick(editor->resumeBox(), Qt::Key_PageUp, Qt::AltModifier); }),
                 QPoint(-screen.x(), 0));
        // The name box has no use for a plain PageDown and leaves it to the page; the tabs and the
        // photo box do likewise.
        QCOMPARE(moved([&] { QTest::keyClick(name, Qt::Key_PageDown); }), QPoint(0, screen.y()));
        QCOMPARE(moved([&] { QTest::keyClick(editor->pages()->tabBar(), Qt::Key_PageUp); }),
                 QPoint(0, -screen.y()));
        QCOMPARE(moved([&] { QTest::keyClick(editor->control("Image1"), Qt::Key_PageDown); }),
                 QPoint(0, screen.y()));
        QCOMPARE(moved([&] { QTest::keyClick(editor->control("Image1"), Qt::Key_PageUp); }),
                 QPoint(0, -screen.y()));
        // The resume and the box below it move their own cursor by this key, so the page must not
        // move as well.
        QCOMPARE(moved([&] { QTest::keyClick(editor->resumeBox(), Qt::Key_PageDown); }), QPoint());
        QCOMPARE(moved([&] { QTest::keyClick(editor->control("MemXianRen"), Qt::Key_PageDown); }), QPoint());
        QVERIFY(!editor->document()->isModified());
    }

    // A page narrower than the window stands in its middle on the page's
    // face colour; a wider one starts with its middle shown and keeps its
    // place when zoomed or resized, every box in view while they fit.
    void pageStandsInTheMiddle_data()
    {
        QTest::addColumn<QSize>("mainWindow");
        // Positive numbers zoom in by that many steps, negative ones zoom out.
        QTest::addColumn<int>("zoomSteps");
        QTest::newRow("800 × 600") << QSize(800, 600) << 0;
        QTest::newRow("800 × 600, zoomed in") << QSize(800, 600) << 1;
        QTest::newRow("800 × 600, zoomed out") << QSize(800, 600) << -1;
        QTest::newRow("1600 × 1000") << QSize(1600, 1000) << 0;
        QTest::newRow("1600 × 1000, zoomed in") << QSize(1600, 1000) << 1;
    }
    void pageStandsInTheMiddle()
    {
        QFETCH(QSize, mainWindow);
        QFETCH(int, zoomSteps);
        window->resize(mainWindow);
        EditorWindow* shown = window->openLrm(kExampleForm);
        // At most one of the two loops runs: the first for positive steps, the second for negative
        // ones.
        for (int step = 0; step < zoomSteps; ++step)
            shown->zoomInPage();
        for (int step = 0; step > zoomSteps; --step)
            shown->zoomOutPage();
        QCoreApplication::processEvents();
        QScrollArea* box = shown->scrollBox(Page::Front);
        const QRect view = box->viewport()->rect();
        const QRect page = shown->pagePanel(Page::Front)->geometry();
        // One comparison serves both cases: a narrow page has its centre in the middle of the
        // viewport, and a wide one is scrolled until it has. One pixel is allowed for halving odd
        // widths.
        QVERIFY2(
            qAbs(page.center().x() - view.center().x()) <= 1,
            qPrintable(
                QStringLiteral("page %1..%2 in 0..%3").arg(page.left()).arg(page.right()).arg(view.width())));
        const QRect boxes = shownBoxes(*shown);
        // Only the sides are compared, since the page may well be taller than the view.
        QVERIFY(view.left() < boxes.left() && boxes.right() < view.right());
        QCOMPARE(box->viewport()->palette().color(box->viewport()->backgroundRole()), kPageFace);
        // Two pixels from the right edge lies the bare viewport beside a narrow page, or the
        // margin of a wide one. Both must show the same colour, so that no seam is seen.
        QCOMPARE(box->viewport()->grab().toImage().pixelColor(view.right() - 2, view.center().y()),
                 kPageFace);

        // Scrolled aside, the page keeps its place in proportion.
        QScrollBar* across = box->horizontalScrollBar();
        // Only a page wider than the view can be scrolled aside. Its left end is a share of 0,
        // which stays 0 at any width; centring again on zoom would move it.
        if (across->maximum() > 0) {
            across->setValue(0);
            shown->zoomInPage();
            QCOMPARE(across->value(), 0);
        }
    }

    // A zoomed page scrolls inside the maximised window, which keeps to the
    // client area; at the end of the scroll range the page's bottom shows.
    void zoomedPageStaysInsideTheWindow()
    {
        window->resize(800, 600);
        editor->zoomInPage();
        QCoreApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
        QVERIFY(sub->isMaximized());
        // The window must fill the client area exactly; growing with the page would push its
        // scroll bars out of sight.
        QCOMPARE(sub->geometry(), window->mdiArea()->viewport()->rect());
        QScrollArea* box = editor->scrollBox(Page::Front);
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
        const QRect page = editor->pagePanel(Page::Front)->geometry();
        // With both bars at their ends the corners meet to the pixel: nothing of the page is cut
        // off and no gap is left behind it.
        QCOMPARE(page.bottomRight(), box->viewport()->rect().bottomRight());
        // Mapped into the main window's coordinates, in which the status bar's geometry is given
        // too, so the two heights can be compared.
        const QPoint shownBottom = box->viewport()->mapTo(window.get(), box->viewport()->rect().bottomLeft());
        QVERIFY(shownBottom.y() < window->statusBar()->geometry().top());
    }

    void backPageFirstShowsScrolledDown()
    {
        QScrollBar* bar = editor->scrollBox(Page::Back)->verticalScrollBar();
        editor->pages()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        // Without more than 119 px to scroll, the value would be cut to the range and the next
        // comparison would say nothing.
        QVERIFY(bar->maximum() > 119);
        QCOMPARE(bar->value(), 119);

        // A window tall enough for the whole page has nothing to scroll.
        MainWindow tall;
        // A second main window beside the one from init; it lives until the end of the test. With
        // 1100 px of height the 801 px page fits, so the range is empty and the first position
        // must come out as 0.
        installSubsystemCommands(tall);
        tall.resize(1000, 1100);
        tall.show();
        EditorWindow* roomy = tall.newDocument();
        roomy->pages()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QCOMPARE(roomy->scrollBox(Page::Back)->verticalScrollBar()->value(), 0);
    }

    void photoDoubleClick()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("photo.bmp"));
        QImage image(300, 400, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picture));
        QWidget* photo = editor->control("Image1");

        // Cancelled: nothing changes.
        QTest::mouseDClick(photo, Qt::LeftButton);
        // No path was scripted, so the dialog gives an empty name, which means cancelled.
        QCOMPARE(prompts->dialogs, QStringList{"OpenPictureDialog"});
        QVERIFY(!editor->document()->photo());
        QVERIFY(!editor->document()->isModified());

        // No photo answer is scripted either, so the photo dialog hands the picture back as it is
        // and the size stays 300 × 400.
        prompts->paths = {picture};
        QTest::mouseDClick(photo, Qt::LeftButton);
        QVERIFY(editor->document()->photo());
        QCOMPARE(editor->document()->photo()->size, QSize(300, 400));
        // The box keeps its place in the form; the picture is scaled into it, and (64, 80) is its
        // middle.
        QCOMPARE(photo->size(), QSize(129, 161));
        QVERIFY(nearlyBlue(photo->grab().toImage().pixelColor(64, 80)));
        QVERIFY(editor->document()->isModified());

        // A damaged picture: its error is shown and the photo stays.
        const QString damaged = dir.filePath(QStringLiteral("damaged.jpg"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The two bytes that open a JPEG are followed by plain text, so the file looks like a
        // picture and fails only when it is decoded.
        file.write("\xFF\xD8 not a picture");
        file.close();
        prompts->paths = {damaged};
        QTest::mouseDClick(photo, Qt::LeftButton);
        QCOMPARE(prompts->errors.size(), 1);
        // The message names the file at its start. The second condition makes sure that the path
        // is not told again in front of the decoder's own words.
        QVERIFY2(
            prompts->errors[0].startsWith(QStringLiteral("文件 %1 已损坏，无法完整读取：").arg(damaged)) &&
                !prompts->errors[0].contains(damaged + u':'),
            qPrintable(prompts->errors[0]));
        QVERIFY(editor->document()->photo());
        QCOMPARE(editor->document()->photo()->size, QSize(300, 400));

        // The photo dialog: what it frames is the photo, cancelling keeps
        // the photo, "删除照片" removes it.
        QImage framed(30, 40, QImage::Format_RGB32);
        framed.fill(Qt::red);
        // One answer for each round below: a framed picture, a cancel, and a removal. After them
        // the photo is 30 × 40, still 30 × 40, and gone.
        prompts->photoAnswers = {PhotoFrameAnswer{false, framed}, std::nullopt, PhotoFrameAnswer{true, {}}};
        prompts->framedPictures.clear();
        for (int i = 0; i < 3; ++i) {
            prompts->paths = {picture};
            QTest::mouseDClick(photo, Qt::LeftButton);
            if (i < 2) {
                QVERIFY(editor->document()->photo());
                QCOMPARE(editor->document()->photo()->size, QSize(30, 40));
            }
        }
        // Each round the dialog was given the full picture from the file, not the 30 × 40 photo
        // framed the round before.
        QCOMPARE(prompts->framedPictures, QList<QSize>(3, QSize(300, 400)));
        QVERIFY(!editor->document()->photo());
    }

    // The photo box for the keyboard and the screen reader: a Tab stop after
    // the resume that shows its focus, Enter or Space choose a photo, Delete
    // removes it, Ctrl+Z takes the last change back; the menus do the same.
    void photoBoxByKeyboardMenusAndUndo()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("photo.bmp"));
        QImage image(30, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picture));
        // Focus counts only in the active window: without this wait QApplication::focusWidget
        // could still be null.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* photo = editor->control("Image1");
        const QColor highlight = photo->palette().color(QPalette::Highlight);
        // Takes the pixel halfway down the left edge, where the frame for the focus is drawn.
        const auto edgeColour = [photo] {
            return photo->grab().toImage().pixelColor(0, photo->height() / 2);
        };

        editor->resumeBox()->setFocus();
        // Tab has to leave the resume; a QTextEdit left to its defaults would insert a tab
        // character instead.
        QTest::keyClick(editor->resumeBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), photo);
        QCOMPARE(edgeColour(), highlight);

        QTest::keyClick(photo, Qt::Key_Space); // the file dialog cancelled
        QCOMPARE(prompts->dialogs, QStringList{"OpenPictureDialog"});
        QVERIFY(!editor->document()->isModified());
        prompts->paths = {picture};
        QTest::keyClick(photo, Qt::Key_Return);
        QCOMPARE(prompts->framedPictures, QList<QSize>{QSize(30, 40)}); // through the photo dialog
        QVERIFY(editor->document()->photo());
        QVERIFY(editor->document()->isModified());
        QVERIFY(editor->windowTitle().endsWith(QStringLiteral(" *")));

        QTest::keySequence(photo, QKeySequence::Undo);
        // The undo leads back to the state the form started with, so the change mark goes away
        // together with the photo.
        QVERIFY(!editor->document()->photo());
        QVERIFY(!editor->document()->isModified());
        QTest::keySequence(photo, QKeySequence::Redo);
        QVERIFY(editor->document()->photo());
        // Removing is a change of its own in the history, so the undo after it restores the photo
        // and not the empty start.
        QTest::keyClick(photo, Qt::Key_Delete);
        QVERIFY(!editor->document()->photo());
        QVERIFY(editor->document()->isModified());
        QTest::keySequence(photo, QKeySequence::Undo);
        QVERIFY(editor->document()->photo());
        QCOMPARE(editor->document()->photo()->size, QSize(30, 40)); // the chosen one, not none

        // The photo box's context menu, greyed where it cannot act.
        QStringList entries;
        // At this point there is a photo, the undone removal can be redone and the choice can be
        // undone, so no entry may be grey.
        for (QAction* action : photo->actions())
            if (!action->isSeparator())
                entries << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (灰)"));
        QCOMPARE(entries, (QStringList{"选择照片(&C)…", "删除照片(&D)", "撤销(&U)", "重做(&R)"}));
        // With this policy Qt builds the context menu from the widget's own actions, so the list
        // checked above is the menu.
        QCOMPARE(photo->contextMenuPolicy(), Qt::ActionsContextMenu);

        // The main window's 文档 menu: 删除照片 greyed without a photo.
        QAction* remove = window->action(ActionId::RemovePhoto);
        QVERIFY(remove->isEnabled());
        // The command greys itself through its own effect: with the photo gone there is nothing
        // left to remove, until one is chosen again.
        remove->trigger();
        QVERIFY(!editor->document()->photo());
        QVERIFY(!remove->isEnabled());
        prompts->paths = {picture};
        window->action(ActionId::ChoosePhoto)->trigger();
        QVERIFY(editor->document()->photo());
        QVERIFY(remove->isEnabled());

        // What a screen reader reads of it.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(photo);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("照片"));
        // Only the beginning is compared: it says whether there is a photo and how to choose one,
        // and the rest of the wording may change.
        QVERIFY2(reader->text(QAccessible::Description)
                     .startsWith(QStringLiteral("已有照片。按 Enter 或空格键选择照片")),
                 qPrintable(reader->text(QAccessible::Description)));
        QVERIFY(reader->state().focusable);
        QVERIFY(reader->state().focused);
        // and of the 文档 menu's photo entries, greyed as the commands are.
        auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("Document1"));
        QVERIFY(menu);
        QAccessibleInterface* menuReader = QAccessible::queryAccessibleInterface(menu);
        QStringList photoEntries;
        // Menu entries are read as children of the menu. Their names come without the & of the
        // access key, so "(&C)" is read as "(C)".
        for (int i = 0; i < menuReader->childCount(); ++i) {
            const QString name = menuReader->child(i)->text(QAccessible::Name);
            if (name.contains(QStringLiteral("照片")))
                photoEntries << name + (menuReader->child(i)->state().disabled ? QStringLiteral(" (灰)")
                                                                               : QString());
        }
        QCOMPARE(photoEntries, (QStringList{"选择照片(C)…", "删除照片(D)"}));

        QTest::keyClick(photo, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != photo);
        // The frame has to go with the focus, or two boxes would seem to have it.
        QVERIFY(edgeColour() != highlight);
    }

    // A date typed plainly is stored as the form's digits once the box is
    // left; other texts stay as typed.
    void datesTypedPlainlyBecomeDigits()
    {
        struct Case {
            const char* control;
            const char* typed;
            const char* stored; // and shown once the box is left
        };
        // A month of one digit is padded: 1979 and 3 give 197903. The text with 约 in front is no
        // plain date and stays. The birth date comes twice, so the last row also replaces digits
        // made earlier.
        const Case cases[] = {{"MemShengYue", "1979年3月", "197903"},
                              {"MemGongZuo", "2000.7", "200007"},
                              {"MemRuDang", "约1992年", "约1992年"},
                              {"MemShengYue", "1975.12", "197512"}};
        for (const auto& [control, typed, stored] : cases) {
            auto* box = static_cast<QPlainTextEdit*>(editor->control(control));
            box->clear();
            box->setFocus();
            box->insertPlainText(QString::fromUtf8(typed));
            // The event is sent by hand, so the conversion is tested without depending on which
            // window is active.
            QFocusEvent leaving(QEvent::FocusOut);
            QApplication::sendEvent(box, &leaving);
            // The digits must be in both places: a conversion of the shown text alone would save
            // the form with the text as typed.
            QCOMPARE(editor->document()->text(control), gbk::fromUtf8(stored));
            QCOMPARE(box->toPlainText(), QString::fromUtf8(stored));
        }
    }

    void savedFormOpensAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("保存.lrm"));
        for (const FieldSpec& field : textFields())
            editor->document()->setText(field.control, gbkText("值"));
        // A line break at the end and a comma of full width are put in on purpose, since a file
        // format made of separated fields could lose either.
        editor->document()->setText("MemJianLi", gbkText("1990.09--  第一条\r\n第二行\r\n"));
        editor->document()->setText("MemXianRen", gbkText("处长，副局长"));
        QImage image(40, 50, QImage::Format_RGB32);
        image.fill(Qt::red);
        editor->document()->setPhoto(photoFromImage(PhotoKind::Bitmap, image));
        QCOMPARE(editor->windowTitle(), QStringLiteral("新任免表 *"));

        prompts->paths = {path};
        // A new form has no file yet, so saving has to ask for a name; from then on it is in edit
        // mode and keeps that name.
        window->action(ActionId::FileSave1)->trigger();
        QCOMPARE(prompts->dialogs, QStringList{"SaveLRMDialog"});
        QCOMPARE(editor->document()->caption(), path);
        QCOMPARE(editor->document()->state.editMode, EditMode::Edit);
        QCOMPARE(editor->document()->state.fileName, path);
        QVERIFY(!editor->document()->isModified());
        QCOMPARE(editor->windowTitle(), path);
        QVERIFY(prompts->messages.isEmpty());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("保存.Pic"))));

        // "保存" again writes to the same file without asking.
        editor->document()->setText("MemXingMing", gbkText("新名"));
        window->action(ActionId::FileSave1)->trigger();
        // Still one dialog: the count is what proves that the second save did not ask.
        QCOMPARE(prompts->dialogs.size(), 1);

        EditorWindow* reopened = window->openLrm(path);
        // The form is open already, yet opening its file must give a window of its own; comparing
        // the first one with itself would prove nothing.
        QVERIFY(reopened && reopened != editor);
        for (const FieldSpec& field : textFields()) {
            const std::string_view name = field.control;
            // These two boxes have no field in the file, so they come back empty although they
            // were filled before the save.
            const GbkString expected = name == "MemTianBiao" || name == "MemTianBiaoRen"
                                           ? GbkString()
                                           : editor->document()->text(name);
            QCOMPARE(reopened->document()->text(name), expected);
        }
        QVERIFY(reopened->document()->photo());
        QCOMPARE(reopened->document()->photo()->size, QSize(40, 50));
    }

    void interruptedSaveIsToldOnOpening()
    {
        // A save cut off between writing the form and its photo leaves its
        // marker beside the form.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("中断.lrm"));
        QVERIFY(QFile::copy(kExampleForm, path));
        // The marker is the form's full name with ".saving" added. It is empty: that it exists is
        // enough.
        QFile marker(path + QStringLiteral(".saving"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();

        EditorWindow* opened = window->openLrm(path);
        QVERIFY(opened);
        QCOMPARE(prompts->messages, QStringList{lrmLoadWarning(LrmLoadReport{true})});
        // The warning does not stop the opening; the form can be edited and saved under its own
        // name.
        QCOMPARE(opened->document()->state.editMode, EditMode::Edit);

        QVERIFY(marker.remove());
        window->openLrm(path);
        // With the marker gone no second message is added, so the warning hangs on the marker and
        // not on the form.
        QCOMPARE(prompts->messages.size(), 1);
    }

    void saveAsCancelledKeepsAskingForAName()
    {
        EditorWindow* opened = window->openLrm(kExampleForm);
        window->action(ActionId::FileSaveAs1)->trigger();
        // Save As puts the form into the mode of a new one before it asks, and the cancel leaves
        // it there. The next plain save therefore asks as well instead of overwriting the opened
        // file.
        QCOMPARE(opened->document()->state.editMode, EditMode::Add);
        window->action(ActionId::FileSave1)->trigger();
        QCOMPARE(prompts->dialogs, (QStringList{"SaveLRMDialog", "SaveLRMDialog"}));
        // Both dialogs were cancelled, so the form keeps its caption and the example file is not
        // written.
        QCOMPARE(opened->document()->caption(), kExampleForm);
    }

    void saveTellsWhichFieldsWereAdjusted_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("list entry with a separator")
            << QByteArray("MemChengWei3") << QStringLiteral("父@亲") << QStringLiteral("称谓3");
        // U+20000 lies outside what GBK can express, so the conversion has to replace it, and the
        // save must say for which field.
        QTest::newRow("character without a GBK form")
            << QByteArray("MemXingMing") << QStringLiteral("张\U00020000") << QStringLiteral("姓名");
    }
    void saveTellsWhichFieldsWereAdjusted()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, text);
        QFETCH(QString, named);
        QTemporaryDir dir;
        editor->document()->setText(control.toStdString(), gbk::fromUnicode(text));
        prompts->paths = {dir.filePath(QStringLiteral("adjusted.lrm"))};
        // The save succeeds in spite of the adjustment; the message informs and does not refuse.
        // It names the field by its label, not by its control name.
        QVERIFY(editor->saveLrm());
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY2(prompts->messages[0].contains(named), qPrintable(prompts->messages[0]));
    }

    // The two boxes the form's file has no field for say so while empty,
    // and a save of text in them says so once, in the status bar.
    void unstoredFieldsSayTheyAreNotKept()
    {
        for (std::string_view control : kUnstoredControls) {
            auto* box = qobject_cast<QPlainTextEdit*>(editor->control(control));
            QVERIFY(box);
            QCOMPARE(box->placeholderText(), QStringLiteral("不随任免表文件保存"));
            QCOMPARE(box->toolTip(), box->placeholderText());
            QCOMPARE(box->accessibleDescription(), box->placeholderText());
        }
        // The counterpart: a box whose text is stored carries no such hint.
        QVERIFY(qobject_cast<QPlainTextEdit*>(editor->control("MemXingMing"))->placeholderText().isEmpty());

        QTemporaryDir dir;
        prompts->paths = {dir.filePath(QStringLiteral("unstored.lrm"))};
        QVERIFY(editor->saveLrm());
        // While both boxes are empty nothing is lost, so the save stays silent.
        QVERIFY(window->statusBar()->currentMessage().isEmpty());

        editor->document()->setText("MemTianBiaoRen", gbkText("王五"));
        QVERIFY(editor->saveLrm());
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("填表人不随任免表文件保存，本次没有写入文件"));
        // Printing leaves the text out too and says so in words of its own, which take the place
        // of the save's message.
        window->action(ActionId::PrintAction)->trigger();
        QVERIFY(window->findChild<PrintPreviewWindow*>());
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("填表人不随任免表文件保存，也不打印"));
        QVERIFY(prompts->messages.isEmpty());
    }

    void saveAsksBeforeOverwritingAFileChangedOnDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("改过.lrm"));
        QVERIFY(QFile::copy(kExampleForm, path));
        EditorWindow* opened = window->openLrm(path);
        QVERIFY(opened);
        QFile other(path);
        QVERIFY(other.open(QIODevice::Append)); // another program adds to the file
        other.write("\r\n");
        // Closed before the file is read again, so the added bytes are on disk and not still in
        // the buffer.
        other.close();
        const QByteArray changed = readFile(path);

        // Answers are button positions counted from 0, so 1 is the second button. The refused save
        // returns false and the file keeps the other program's bytes.
        prompts->answers = {1}; // "取消"
        QVERIFY(!opened->saveLrm());
        QCOMPARE(prompts->questions.size(), 1);
        QVERIFY2(prompts->questions[0].startsWith(QStringLiteral("文件已被其他程序修改……")),
                 qPrintable(prompts->questions[0]));
        QVERIFY(prompts->questions[0].endsWith(QStringLiteral("[覆盖(&O)/取消(&C)]")));
        QCOMPARE(readFile(path), changed);

        prompts->answers = {0}; // "覆盖"
        QVERIFY(opened->saveLrm());
        QVERIFY(readFile(path) != changed);
        // After writing, the editor must remember the new state of the file. If it asked here, no
        // answer would be left in the script, the last button would cancel, and the save would
        // return false.
        QVERIFY(opened->saveLrm()); // its own save is no change by others
        QCOMPARE(prompts->questions.size(), 2);
    }

    void anUnchangedPhotoIsSavedAsItWasRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("照片.lrm"));
        const QString examplePhoto = photoFilePath(kExampleForm);
        QVERIFY(QFile::copy(kExampleForm, path));
        QVERIFY(QFile::copy(examplePhoto, photoFilePath(path)));
        EditorWindow* opened = window->openLrm(path);
        opened->document()->setText("MemXingMing", gbkText("改名"));
        // Several saves in a row, because a photo encoded anew each time would drift further from
        // the original with each save.
        for (int save = 0; save < 3; ++save)
            QVERIFY(opened->saveLrm());
        QCOMPARE(readFile(photoFilePath(path)), readFile(examplePhoto));
    }

    void saveDialogsRefuseAnOutputThatIsAnInputOrMisnamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("表.lrm"));
        QVERIFY(QFile::copy(kExampleForm, path));
        EditorWindow* opened = window->openLrm(path);
        const QByteArray form = readFile(path);

        // The name is that of the form's photo file, which a form saved there would overwrite. It
        // is refused for its ending.
        prompts->paths = {dir.filePath(QStringLiteral("表.Pic"))};
        QVERIFY(!opened->saveLrmAs());
        const QString link = dir.filePath(QStringLiteral("link.docx"));
        // The link has the right ending for an export but leads to the open form. Comparing names
        // would miss it; the files themselves have to be compared.
        QVERIFY(QFile::link(path, link));
        prompts->paths = {link};
        window->action(ActionId::ExportToWord)->trigger();
        QCOMPARE(prompts->errors.size(), 2);
        QVERIFY2(prompts->errors[0].contains(QStringLiteral(".lrm")), qPrintable(prompts->errors[0]));
        QVERIFY2(prompts->errors[1].contains(QStringLiteral("输入文件")), qPrintable(prompts->errors[1]));
        QCOMPARE(readFile(path), form);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("表.Pic"))));
    }

    void aFieldBeyondItsLimitIsNeitherSavedNorPrintedNorExported()
    {
        QTemporaryDir dir;
        // One character more than the limit, the smallest text that has to be refused.
        editor->document()->setText("MemJianLi", GbkString(kMaxResumeCharacters + 1, 'x'));
        // Names are scripted for both the save and the export, so the two fail because of the
        // field and not because a dialog was cancelled.
        prompts->paths = {dir.filePath(QStringLiteral("长.lrm")), dir.filePath(QStringLiteral("长.docx"))};
        window->action(ActionId::FileSave1)->trigger();
        window->action(ActionId::PrintAction)->trigger();
        window->action(ActionId::ExportToWord)->trigger();
        QCOMPARE(prompts->errors.size(), 3);
        for (const QString& error : prompts->errors)
            QVERIFY2(error.contains(QStringLiteral("MemJianLi")), qPrintable(error));
        // Nothing may be left behind: the check has to come before a file is created, not while it
        // is being written.
        QVERIFY(QDir(dir.path()).isEmpty());
        QCOMPARE(window->findChildren<PrintPreviewWindow*>().size(), 0);
    }

    void changeMarkerInTheCaption()
    {
        auto* subWindow = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
        QCOMPARE(subWindow->windowTitle(), QStringLiteral("新任免表"));
        QTest::keyClicks(editor->control("MemXingBie"), QStringLiteral("M"));
        QVERIFY(editor->document()->isModified());
        QCOMPARE(subWindow->windowTitle(), QStringLiteral("新任免表 *"));
        // The star belongs to the window's title only. The caption stays plain, since it serves as
        // the form's name elsewhere.
        QCOMPARE(editor->document()->caption(), QStringLiteral("新任免表"));

        // Undo back to the saved text takes the marker away, and closing
        // asks nothing; in the resume and after a save alike.
        auto* sex = static_cast<QPlainTextEdit*>(editor->control("MemXingBie"));
        sex->undo();
        QCOMPARE(subWindow->windowTitle(), QStringLiteral("新任免表"));
        QTest::keyClicks(editor->resumeBox(), QStringLiteral("1990.09--"));
        QTest::keyClick(editor->resumeBox(), Qt::Key_Return);
        QVERIFY(editor->document()->isModified());
        // Two undos: one for the line break and one for the text typed before it.
        editor->resumeBox()->undo();
        editor->resumeBox()->undo();
        QVERIFY(!editor->document()->isModified());

        QTemporaryDir dir;
        prompts->paths = {dir.filePath(QStringLiteral("saved.lrm"))};
        QTest::keyClicks(sex, QStringLiteral("F"));
        QVERIFY(editor->saveLrm());
        QCOMPARE(subWindow->windowTitle(), dir.filePath(QStringLiteral("saved.lrm")));
        QTest::keyClicks(sex, QStringLiteral("x"));
        QVERIFY(editor->document()->isModified());
        // Takes back only the x. The save must have ended the typing step, or F and x would vanish
        // together and the form would not be at its saved text.
        sex->undo();
        QVERIFY(!editor->document()->isModified());
        sex->undo(); // behind the save is a change again
        QVERIFY(editor->document()->isModified());
        // Returns to the saved text, so that closing has no reason to ask.
        sex->redo();
        QVERIFY(subWindow->close());
        QVERIFY(prompts->questions.isEmpty());
    }

    // 首页 and 上一页 show the front page, 下一页 and 尾页 the back page.
    void pageCommandsTurnTheEditorsPages()
    {
        // The targets alternate between 1 and 0, starting from the front page, so each command has
        // to turn the page to pass.
        const std::pair<ActionId, int> turns[] = {{ActionId::NextPage, 1},
                                                  {ActionId::FirstPage, 0},
                                                  {ActionId::LastPage, 1},
                                                  {ActionId::PreviousPage, 0}};
        for (const auto& [id, shown] : turns) {
            window->action(id)->trigger();
            QCOMPARE(editor->pages()->currentIndex(), shown);
        }
    }

    // 实际大小, 适合宽度 and 适合页面 zoom the front page within the zoom steps.
    void fittingTheFrontPage_data()
    {
        QTest::addColumn<QSize>("mainWindow");
        QTest::addColumn<int>("fitWidth");
        QTest::addColumn<int>("fitPage");
        QTest::newRow("small") << QSize(690, 563) << 671 << 671;
        // At this width 921 px fit while 1023 do not. The height leaves too little for the taller
        // steps, so fitting the page goes down to 671, where the page is about 584 px high.
        QTest::newRow("wide") << QSize(1000, 700) << 921 << 671;
        QTest::newRow("large") << QSize(1300, 1100) << 1023 << 1023;
    }
    void fittingTheFrontPage()
    {
        QFETCH(QSize, mainWindow);
        QFETCH(int, fitWidth);
        QFETCH(int, fitPage);
        window->resize(mainWindow);
        // The resize has to reach the scroll box first, as the fit is computed from the size of
        // its viewport.
        QCoreApplication::processEvents();
        QWidget* page = editor->pagePanel(Page::Front);
        window->action(ActionId::FitWidthAction)->trigger();
        QCOMPARE(page->width(), fitWidth);
        // Rounding to a step must go down, not up: a fitted page may be narrower than the view but
        // never wider.
        QVERIFY(page->width() <= editor->scrollBox(Page::Front)->viewport()->width());
        window->action(ActionId::FitPageAction)->trigger();
        QCOMPARE(page->width(), fitPage);
        window->action(ActionId::ActualSizeAction)->trigger();
        QCOMPARE(page->size(), QSize(921, 801));
        // The boxes return to their exact places, so they are computed from the field table and
        // not from the last zoomed geometry.
        QCOMPARE(editor->control("MemXingMing")->geometry(), QRect(245, 40, 90, 41));
        QVERIFY(!editor->document()->isModified());
    }

    // Every edit box, the resume and the photo carry their label as
    // accessible name, and so do the page tabs.
    void accessibleNames()
    {
        QCOMPARE(editor->control("MemXingMing")->accessibleName(), QStringLiteral("姓名"));
        QCOMPARE(editor->control("MemShengYue")->accessibleName(), QStringLiteral("出生年月（岁）"));
        QCOMPARE(editor->control("MemJianLi")->accessibleName(), QStringLiteral("简历"));
        QCOMPARE(editor->control("Image1")->accessibleName(), QStringLiteral("照片"));
        QCOMPARE(editor->control("MemXingMing3")->accessibleName(), QStringLiteral("姓名3"));
        // The names above are samples; this loop makes sure that no field is left without one, as
        // a screen reader would then have nothing to say.
        for (const FieldSpec& field : fieldTable())
            QVERIFY2(!editor->control(field.control)->accessibleName().isEmpty(), field.control.data());
        QCOMPARE(editor->pages()->tabBar()->accessibleTabName(0), QStringLiteral("任免表正面"));
        QCOMPARE(editor->pages()->tabBar()->accessibleTabName(1), QStringLiteral("任免表背面"));
    }

    // The empty photo says what to do; a picture file dropped on it is the photo.
    void photoHintAndDrop()
    {
        QWidget* photo = editor->control("Image1");
        const QImage empty = photo->grab().toImage();
        int grey = 0;
        for (int y = 0; y < empty.height(); ++y)
            for (int x = 0; x < empty.width(); ++x)
                grey += empty.pixelColor(x, y) == QColor(Qt::gray);
        // Counts the pixels in the pure colour of the hint. Smoothed edges of the letters have
        // other shades, so the bound is low and only tells that there is writing.
        QVERIFY(grey > 20);

        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("dropped.bmp"));
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(picture));
        QMimeData data;
        // A local file's URL is what a file manager puts into a drag. The events only point to
        // this object, so it has to outlive both.
        data.setUrls({QUrl::fromLocalFile(picture)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(photo, &enter);
        // A drop is offered only to a widget that accepted the drag's entry, so this must hold
        // before the drop is tested.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(photo, &drop);
        QVERIFY(editor->document()->photo());
        QCOMPARE(editor->document()->photo()->size, QSize(60, 80));
        QVERIFY(editor->document()->isModified());
    }

private:
    // Declared before the window, so that even without cleanup the window would be destroyed first
    // and the script last.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<MainWindow> window;
    // Owned by the main window's side, not by the test: it must not be deleted here, nor used
    // after the window is gone.
    EditorWindow* editor = nullptr;
};

// The class is defined in this source file only, so the runner gets it as a plain QObject through
// this function. The caller takes over the object.
QObject* createEditorWindowTest()
{
    return new EditorWindowTest;
}

#include "test_editor_window.moc"

// The front page's boxes are built right after its first paint: in that
// paint stand-ins show them pixel for pixel, and a key or a click that comes
// before the build lands in the box it is meant for.
#include "../base/gbk_literal.h"
#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "document/field_table.h"
#include "document/form_document.h"
#include "print/song_font.h"
#include "review/review_live_check.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace velmora;

namespace {

const QString kExampleForm = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// The front panel as the window's backing store holds it, found without
// asking the window for it (which builds its boxes).
QImage drawnFrontPanel(EditorWindow& editor)
{
    auto* panel = editor.findChild<QWidget*>(QStringLiteral("Panel1"));
    QImage image(panel->size(), QImage::Format_RGB32);
    image.fill(Qt::red);
    panel->render(&image);
    return image;
}

// Where two pictures of one size differ, for the failure's message.
std::string differences(const QImage& a, const QImage& b)
{
    QRect where;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                where |= QRect(x, y, 1, 1);
                ++count;
            }
    return std::to_string(count) + " pixels differ, within x " + std::to_string(where.left()) + "-" +
           std::to_string(where.right()) + ", y " + std::to_string(where.top()) + "-" +
           std::to_string(where.bottom());
}

struct FormCase {
    const char* name;
    bool blank;
    std::function<void(FormDocument&)> edit; // before the first paint
    bool reviewed;                           // the review's marks waited for
};

void PrintTo(const FormCase& c, std::ostream* out)
{
    *out << c.name;
}

class BoxStandIns : public testing::TestWithParam<FormCase> {
protected:
    static void SetUpTestSuite() { installSongFontSubstitution(); }

    EditorWindow* opened(const FormCase& c)
    {
        EditorWindow* editor = c.blank ? window.newDocument() : window.openLrm(kExampleForm);
        if (c.edit)
            c.edit(*editor->document());
        if (c.reviewed) {
            QSignalSpy checked(editor->reviewLiveCheck(), &review::ReviewLiveCheck::checked);
            EXPECT_TRUE(checked.wait(5000));
        }
        return editor;
    }

    MainWindow window; // never shown: nothing paints but the test
};

// A box the stand-ins draw until the build.
constexpr std::string_view kPendingBox = "MemMinZu";

} // namespace

TEST_P(BoxStandIns, DrawThePageAsItsBoxes)
{
    EditorWindow* standingIn = opened(GetParam());
    EditorWindow* built = opened(GetParam());
    ASSERT_NE(built->control(kPendingBox), nullptr);
    ASSERT_EQ(standingIn->builtControl(kPendingBox), nullptr);
    const QImage withBoxes = drawnFrontPanel(*built);
    const QImage withStandIns = drawnFrontPanel(*standingIn);
    ASSERT_EQ(standingIn->builtControl(kPendingBox), nullptr) << "built after the paint, not in it";
    EXPECT_EQ(withStandIns, withBoxes) << differences(withStandIns, withBoxes);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BoxStandIns,
    testing::Values(FormCase{"ExampleForm", false, {}, false}, FormCase{"BlankForm", true, {}, false},
                    FormCase{"LongAndBrokenTexts", false,
                             [](FormDocument& form) {
                                 form.setText(
                                     "MemXianRen",
                                     G("第一行\r\n第二行很长很长很长很长很长很长很长很长很长很长很长"));
                                 form.setText("MemMinZu", G("一个一行的框里写不下的很长的民族名称"));
                                 form.setText("MemJiGuan", "");
                             },
                             false},
                    FormCase{"ReviewMarks", false,
                             [](FormDocument& form) { form.setText("MemRuDang", "198506"); }, true}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

class EarlyInput : public testing::Test {
protected:
    static void SetUpTestSuite() { installSongFontSubstitution(); }

    // The example form on the screen, its front page painted once and its
    // build not yet come.
    EditorWindow& paintedOnce()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EditorWindow* editor = window.openLrm(kExampleForm);
        editor->findChild<QWidget*>(QStringLiteral("Panel1"))->repaint();
        EXPECT_EQ(editor->builtControl(kPendingBox), nullptr);
        return *editor;
    }

    // The centre of `control`'s box in the window's coordinates.
    QPoint centreOf(EditorWindow& editor, std::string_view control)
    {
        auto* panel = editor.findChild<QWidget*>(QStringLiteral("Panel1"));
        const auto field = std::ranges::find(fieldTable(), control, &FieldSpec::control);
        const QRect box(field->left, field->top, field->width, field->height);
        return panel->mapTo(&window, box.center());
    }

    MainWindow window;
};

TEST_F(EarlyInput, TabGoesToTheNextBox)
{
    EditorWindow& editor = paintedOnce();
    QWidget* first = editor.builtControl("MemXingMing");
    ASSERT_NE(first, nullptr);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), editor.builtControl("MemXingBie"));
}

TEST_F(EarlyInput, AClickLandsInTheBoxUnderIt)
{
    EditorWindow& editor = paintedOnce();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centreOf(editor, kPendingBox));
    QWidget* box = editor.builtControl(kPendingBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(window.focusWidget(), box);
    QTest::keyClicks(window.focusWidget(), QStringLiteral("ren"));
    EXPECT_EQ(editor.document()->text(kPendingBox), G("汉族ren"));
}

TEST_F(EarlyInput, ThePointerOverTheBoxShowsItsShape)
{
    EditorWindow& editor = paintedOnce();
    const QPointF at = centreOf(editor, kPendingBox);
    QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, {}, {});
    QApplication::sendEvent(window.windowHandle(), &move);
    auto* box = qobject_cast<QPlainTextEdit*>(editor.builtControl(kPendingBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->viewport()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(EarlyInput, NoneComingTheBoxesAreBuiltRightAfterThePaint)
{
    EditorWindow& editor = paintedOnce();
    QCoreApplication::processEvents();
    EXPECT_NE(editor.builtControl(kPendingBox), nullptr);
    EXPECT_FALSE(editor.document()->isModified()) << "building the boxes is no edit";
}

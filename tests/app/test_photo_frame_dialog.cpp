// The photo dialog: its frame moved, sized and the picture turned with the
// mouse and its buttons, and what "确定" and "删除照片" give.

#include "app/prompts/photo_frame_dialog.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

QImage landscape()
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    return picture;
}

TEST(PhotoFrameDialog, TheMouseMovesAndSizesTheFrame)
{
    PhotoFrameDialog dialog(landscape());
    dialog.show();
    auto* view = dialog.findChild<PhotoFrameView*>();
    ASSERT_TRUE(view);
    const QRect start = dialog.framing().frame();
    EXPECT_EQ(start, QRect(797, 0, 2406, 3000));

    // A drag inside the frame moves it by as much of the picture.
    const QPoint inside = view->frameOnScreen().center();
    QTest::mousePress(view, Qt::LeftButton, {}, inside);
    QTest::mouseMove(view, inside - QPoint(40, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, inside - QPoint(40, 0));
    EXPECT_LT(dialog.framing().frame().left(), start.left());
    EXPECT_EQ(dialog.framing().frame().size(), start.size());

    // A drag of the corner towards the centre makes it smaller, of the same shape.
    const QPoint corner = view->handleOnScreen().center();
    QTest::mousePress(view, Qt::LeftButton, {}, corner);
    QTest::mouseMove(view, corner - QPoint(60, 60));
    QTest::mouseRelease(view, Qt::LeftButton, {}, corner - QPoint(60, 60));
    const QRect smaller = dialog.framing().frame();
    EXPECT_LT(smaller.width(), start.width());
    EXPECT_NEAR(double(smaller.width()) / smaller.height(), 38.5 / 48, 0.01);
    EXPECT_TRUE(QRect(0, 0, 4000, 3000).contains(smaller));

    // The picture turned: 3000 x 4000, the frame afresh.
    dialog.findChild<QPushButton*>("rotate")->click();
    EXPECT_EQ(dialog.framing().picture().size(), QSize(3000, 4000));
    EXPECT_EQ(dialog.framing().frame().width(), 3000);
}

TEST(PhotoFrameDialog, ButtonsSayWhatBecomesOfThePhoto)
{
    struct Case {
        const char* button;
        int result;
    };
    const Case cases[] = {
        {"ok", QDialog::Accepted}, {"remove", PhotoFrameDialog::kRemovePhoto}, {"cancel", QDialog::Rejected}};
    for (const Case& c : cases) {
        PhotoFrameDialog dialog(landscape());
        dialog.show();
        dialog.findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(dialog.result(), c.result) << c.button;
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(dialog.framedPhoto().size(), QSize(909, 1134));
        }
    }
}

} // namespace
} // namespace velmora

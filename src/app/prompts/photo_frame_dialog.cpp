/*
 * Lets the user cut a photo out of a picture with the mouse. The dialog owns the PhotoFraming and
 * the view holds a reference to it, so the buttons and the mouse change the same frame, and the
 * caller reads the result from the dialog once it has closed. Positions on screen are not stored:
 * painting and hit tests derive them anew from the widget's size and the framing, so a resized
 * window needs no bookkeeping. Press, move and release work together through the drag state and
 * the last mouse position.
 */
#include "app/prompts/photo_frame_dialog.h"

#include "picture/picture_geometry.h"

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace velmora {

namespace {

constexpr int kHandle = 10; // pixels of the corner handle

} // namespace

PhotoFrameDialog::PhotoFrameDialog(const QImage& picture, QWidget* parent)
    : QDialog(parent), framing_(picture), view_(new PhotoFrameView(framing_, this))
{
    setObjectName(QStringLiteral("PhotoFrameDialog"));
    setWindowTitle(QStringLiteral("选择照片"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* rotate = buttons->addButton(QStringLiteral("向右旋转(&R)"), QDialogButtonBox::ActionRole);
    rotate->setObjectName(QStringLiteral("rotate"));
    QPushButton* remove =
        buttons->addButton(QStringLiteral("删除照片(&D)"), QDialogButtonBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("remove"));
    QPushButton* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    connect(rotate, &QPushButton::clicked, this, [this] {
        framing_.rotateClockwise();
        view_->update();
    });
    // Closes with a code of its own, 2, beside Rejected (0) and Accepted (1), so that the caller
    // of exec() can tell removing the photo from cancelling.
    connect(remove, &QPushButton::clicked, this, [this] { done(kRemovePhoto); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons);
    resize(520, 600);
}

PhotoFrameView::PhotoFrameView(PhotoFraming& framing, QWidget* parent) : QWidget(parent), framing_(framing)
{
    setObjectName(QStringLiteral("PhotoFrameView"));
    setAccessibleName(QStringLiteral("照片取景框"));
    setMinimumSize(240, 240);
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change shape over the frame and its corner.
    setMouseTracking(true);
}

QRectF PhotoFrameView::pictureOnScreen() const
{
    return fittedRect(framing_.picture().size(), QRectF(rect()).adjusted(4, 4, -4, -4));
}

double PhotoFrameView::scale() const
{
    const QSize size = framing_.picture().size();
    // Screen pixels per picture pixel: a picture 1000 wide shown 500 wide gives 0.5. An empty
    // picture gives 1, which avoids dividing by zero.
    return size.isEmpty() ? 1 : pictureOnScreen().width() / size.width();
}

QRect PhotoFrameView::frameOnScreen() const
{
    const QRect frame = framing_.frame();
    const QPointF origin = pictureOnScreen().topLeft();
    // From picture to widget coordinates: at scale 0.5 and origin (4, 4), a frame starting at
    // (100, 40) is drawn from (54, 24).
    return QRectF(origin + QPointF(frame.topLeft()) * scale(), QSizeF(frame.size()) * scale()).toRect();
}

QRect PhotoFrameView::handleOnScreen() const
{
    const QRect frame = frameOnScreen();
    // A square of 20 pixels around the frame's corner, so it can also be grabbed from just outside
    // the frame.
    return QRect(frame.bottomRight() - QPoint(kHandle, kHandle), QSize(2 * kHandle, 2 * kHandle));
}

void PhotoFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF picture = pictureOnScreen();
    painter.drawImage(picture, framing_.picture());
    // What the frame leaves out is shaded.
    const QRect frame = frameOnScreen();
    // A path fills by the odd-even rule at first, so the area inside both rectangles stays clear
    // and only the rest of the picture darkens.
    QPainterPath outside;
    outside.addRect(picture);
    outside.addRect(frame);
    painter.fillPath(outside, QColor(0, 0, 0, 120));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(frame);
    painter.fillRect(handleOnScreen(), Qt::white);
}

void PhotoFrameView::mousePressEvent(QMouseEvent* event)
{
    last_ = event->position();
    // The handle is tested first because it overlaps the frame; the other way round, a press on
    // its inner part would move the frame instead.
    if (handleOnScreen().contains(event->position().toPoint()))
        drag_ = Drag::Resize;
    else if (frameOnScreen().contains(event->position().toPoint()))
        drag_ = Drag::Move;
}

void PhotoFrameView::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None) {
        setCursor(handleOnScreen().contains(event->position().toPoint())  ? Qt::SizeFDiagCursor
                  : frameOnScreen().contains(event->position().toPoint()) ? Qt::SizeAllCursor
                                                                          : Qt::ArrowCursor);
        return;
    }
    // Mouse distances become picture pixels here: 10 pixels on screen at scale 0.5 move the frame
    // by 20.
    const QPointF delta = (event->position() - last_) / scale();
    last_ = event->position();
    if (drag_ == Drag::Move) {
        framing_.moveFrameBy(delta.toPoint());
    } else {
        // The corner follows the mouse; the frame grows about its centre,
        // twice as fast as the corner moves.
        framing_.resizeFrame(framing_.frame().width() + static_cast<int>(std::lround(2 * delta.x())));
    }
    update();
}

void PhotoFrameView::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::None;
}

void PhotoFrameView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 units and changes the width by the factor 1.1: from 200 to 220
    // upwards, or to 182 downwards. Finer wheels send parts of a notch, which the power handles
    // alike.
    const double steps = event->angleDelta().y() / 120.0;
    framing_.resizeFrame(static_cast<int>(std::lround(framing_.frame().width() * std::pow(1.1, steps))));
    update();
}

} // namespace velmora

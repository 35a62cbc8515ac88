#pragma once

#include "picture/photo_framing.h"

#include <QDialog>

class QPushButton;

namespace velmora {

class PhotoFrameView;

/// The dialog in which a chosen picture becomes the photo: the picture with
/// a frame of the photo box's shape over it, which the mouse moves (drag
/// inside it) and sizes (drag its corner, or the wheel); "向右旋转" turns
/// the picture a quarter, "确定" takes the framed part, "删除照片" removes
/// the photo.
class PhotoFrameDialog final : public QDialog {
    Q_OBJECT

public:
    /// Result codes besides Accepted and Rejected.
    static constexpr int kRemovePhoto = 2;

    explicit PhotoFrameDialog(const QImage& picture, QWidget* parent = nullptr);

    PhotoFraming& framing() { return framing_; }
    /// The picture's frame as "确定" stores it (see PhotoFraming::framed).
    QImage framedPhoto() const { return framing_.framed(); }

private:
    PhotoFraming framing_;
    PhotoFrameView* view_;
};

/// The picture and its frame, drawn scaled into the widget.
class PhotoFrameView final : public QWidget {
    Q_OBJECT

public:
    PhotoFrameView(PhotoFraming& framing, QWidget* parent);

    /// The frame, and its corner handle, in the widget's pixels.
    QRect frameOnScreen() const;
    QRect handleOnScreen() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Drag { None, Move, Resize };
    QRectF pictureOnScreen() const;
    double scale() const;

    PhotoFraming& framing_;
    Drag drag_ = Drag::None;
    QPointF last_;
};

} // namespace velmora

#pragma once

// The look of the editor window's pages: the paper form drawn from the
// form's tables (fields, grid rectangles, labels) at its design size of
// 96 dpi, and the widgets that stand in its cells. What the widgets do is
// the window's business (editor_window.h).

#include "app/editor/page_face.h"
#include "app/shared/page_view.h"
#include "document/field_table.h"
#include "document/form.h"
#include "picture/photo.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QWidget>

class QFrame;
class QKeyEvent;
class QMimeData;
class QPainter;
class QTextDocument;

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

/// The colour of the paper form's pages: the system's button face.
inline const QColor kPageFace(240, 240, 240);

/// Font sizes are kept in whole points, as the form was designed at 96 dpi.
int pixelsToPoints(int pixels);

/// The page font at `points`, drawn at the matching pixel height whatever
/// the screen's resolution.
QFont pageFont(int points);

/// value × numerator / denominator, rounded to the nearest whole number,
/// halves away from zero.
int scaled(int value, int numerator, int denominator);
QRect scaled(const QRect& rect, int numerator, int denominator);

/// The front page zooms in steps of a ninth, between 700 and 1000 pixels of
/// page width; each step scales and rounds from the one before.
inline constexpr int kZoomNumerator = 11111111;
inline constexpr int kZoomDenominator = 10000000;
inline constexpr int kLargestZoomedWidth = 1000;
inline constexpr int kSmallestZoomedWidth = 700;

/// The largest zoom step (1 a ninth larger than the designed size, -1 a
/// ninth smaller, …) at which the front page fits into `room`: its width
/// beside a vertical scroll bar of `scrollBarExtent` for PageFit::Width,
/// the whole page for PageFit::WholePage; the smallest step when none fits.
int fittingZoomStep(PageFit fit, QSize room, int scrollBarExtent);

/// A page of the paper form: the panel that draws the grid, the labels and
/// the title, with the edit boxes on it.
class PagePanel final : public QWidget {
public:
    PagePanel(Page page, QWidget* parent);

    /// Scales every cell, caption and font size from its present value.
    void scale(int numerator, int denominator);
    /// Every cell, caption and font size back at its designed value.
    void restoreDesign();

    /// Drawn over the face at every paint, where the window has boxes it has
    /// not built yet.
    std::function<void(QPainter&)> drawOverFace;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Page page_;
    PageDesign design_;
    PageDesign shown_; // design_ scaled to the zoom
    bool atDesign_ = true;
};

/// `Image1`: the photo of a form, stretched to the box whatever its own
/// size. Empty, it says in grey how to choose one; a picture file dropped
/// on it is handed to onFileDropped. It is a Tab stop, framed in the
/// highlight colour while it has the focus; a double click, Enter or Space
/// call onChoose. Its context menu holds the actions added to it.
class PhotoBox final : public QWidget {
public:
    explicit PhotoBox(QWidget* parent);

    /// Shows the photo of `form` (not owned), drawn afresh at every update().
    void showPhotoOf(const Form* form);
    /// The form's photo changed: decoded on a worker thread until the box
    /// is painted, and drawn then.
    void photoChanged();
    std::function<void()> onChoose;
    std::function<void(const QString& path)> onFileDropped;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// The photo's picture, decoded when its bytes change.
    const QImage& picture(const Photo& photo);

    const Form* form_ = nullptr;
    QByteArray pictureBytes_;
    QImage picture_;
    QByteArray decodingBytes_;
    std::future<QImage> decoding_; // of decodingBytes_
};

/// A page's scroll box. It fills its window with the page's face colour,
/// the page in its middle; a page wider than the box starts scrolled to its
/// middle and keeps its place in proportion when the box or the page
/// changes size. The wheel, wherever it turns on the page, moves the page
/// itself by the wheel's delta in pixels, sideways for a sideways wheel or
/// with Shift; PageUp and PageDown move it by a screen where the widget
/// with the focus does not use them (a box of one line, the photo, the
/// page tabs), Alt+PageUp and Alt+PageDown a screen to the left and right
/// from anywhere on it.
class PageScrollBox final : public QScrollArea {
public:
    PageScrollBox(int firstVerticalPosition, QWidget* parent);

    /// Sends the wheel and the page keys of every widget on the page to
    /// this box.
    void catchWheelOf(QWidget* widget);

    void scrollByWheel(int delta);
    /// Scrolls by a page key pressed on `watched`, a widget on the page or
    /// beside it; false when the key is not one that scrolls there.
    bool scrollByKey(QObject* watched, const QKeyEvent& event);
    /// Back at the top, the page's middle in the middle.
    void showStart();

    /// A click on a scroll bar's arrow moves the page by about a line.
    static constexpr int kArrowStep = 20;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollWheel(const QWheelEvent& event);
    int firstVerticalPosition_;
    bool shown_ = false;
    double horizontalPlace_ = 0.5; // of the horizontal scroll range
};

/// What a plain field's box shows before the box is built: drawn by one
/// hidden box of the same make, dressed as the field's, so that a page drawn
/// with stand-ins looks as with its boxes.
class FieldBoxStandIn {
public:
    explicit FieldBoxStandIn(PagePanel* panel);
    ~FieldBoxStandIn();
    FieldBoxStandIn(const FieldBoxStandIn&) = delete;
    FieldBoxStandIn& operator=(const FieldBoxStandIn&) = delete;

    /// The hidden box with the size, placeholder and text of `field`'s box
    /// showing `text`; its frame's colour is the caller's (the review's marks).
    QFrame& dressAs(const FieldSpec& field, const QTextDocument& text);
    /// Draws the box as dressed at the place of `field` on `painter`, which
    /// paints the panel.
    void draw(QPainter& painter, const FieldSpec& field);

private:
    std::unique_ptr<QWidget> stamp_;
};

/// The one local file a drag carries, or empty.
QString droppedLocalFile(const QMimeData* data);

/// Readies a field's text for the box that shows it (its layout, its
/// margin), as createFieldWidget does.
void prepareFieldText(const FieldSpec& field, QTextDocument* text);

/// The margin of a field's text in its box. Setting it is an undo step of
/// the text: done before the form's history starts when the box is built
/// later. (Its layout is none: a text given one is laid out at every change.)
void setFieldTextMargin(QTextDocument* text);

/// The widget of one field of the table on `panel`, in its place, named
/// after its control (its accessible name the field's label) and styled as
/// the paper form: a QPlainTextEdit for a plain field and a QTextEdit for
/// the resume, each showing the field's `text`, or a PhotoBox for the photo
/// (`text` null).
QWidget* createFieldWidget(const FieldSpec& field, PagePanel* panel, QTextDocument* text);

} // namespace velmora

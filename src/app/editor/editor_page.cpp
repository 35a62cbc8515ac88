/*
 * Builds and paints the form's pages in the editor: panels drawn from scaled cells and captions,
 * the boxes on them, and the scroll area around them. createFieldWidget makes, places and styles a
 * field's widget, and FieldBoxStandIn uses it too, for the one hidden box it paints in place of
 * real ones. PhotoBox starts decoding in photoChanged and collects the picture when it is painted.
 * PageScrollBox filters the wheel and page keys of the widgets passed to catchWheelOf, and keeps
 * the horizontal position as a fraction of the scroll range.
 */
#include "app/editor/editor_page.h"

#include "app/editor/page_layout.h"
#include "document/unstored_fields.h"
#include "files/file_path.h"
#include "picture/photo_image.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// A box of the form. Tabbing into it selects its text, so that typing
// replaces it, as in a line edit. A box of one line (holdsOneLine) takes
// Enter and Shift+Enter as Tab, and joins the lines of what is pasted.
class FieldBox final : public QPlainTextEdit {
public:
    FieldBox(bool oneLine, QWidget* parent) : QPlainTextEdit(parent), oneLine_(oneLine) {}

    bool holdsOneLine() const { return oneLine_; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Key_Return is the main key and Key_Enter the one on the keypad. Modifiers are not looked
        // at.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (oneLine_ && enter) {
            focusNextChild();
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (!oneLine_ || !source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        QString text = source->text();
        // Nothing takes the place of a removed break: "ab", a line break and "cd" become "abcd".
        text.remove(u'\r').remove(u'\n').remove(QChar::LineSeparator).remove(QChar::ParagraphSeparator);
        textCursor().insertText(text);
        ensureCursorVisible();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QPlainTextEdit::focusInEvent(event);
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            selectAll();
    }

private:
    bool oneLine_;
};

QWidget* newFieldWidget(const FieldSpec& field, QWidget* panel, QTextDocument* text)
{
    switch (field.kind) {
    case FieldKind::Plain: {
        auto* edit = new FieldBox(holdsOneLine(field), panel);
        // Must come before setDocument, since a QPlainTextEdit accepts only a document laid out by
        // a QPlainTextDocumentLayout. The edit does not take over a document that has another
        // parent.
        prepareFieldText(field, text);
        edit->setDocument(text);
        edit->setFrameStyle(QFrame::Box | QFrame::Plain);
        edit->setLineWidth(1);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setTabChangesFocus(true);
        return edit;
    }
    case FieldKind::Resume: {
        auto* resume = new QTextEdit(panel);
        prepareFieldText(field, text);
        resume->setDocument(text);
        resume->setFrameShape(QFrame::NoFrame);
        resume->setAcceptRichText(false);
        resume->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        resume->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        resume->setTabChangesFocus(true);
        return resume;
    }
    case FieldKind::Photo:
        break;
    }
    return new PhotoBox(panel);
}

} // namespace

int pixelsToPoints(int pixels)
{
    // An inch has 72 points and 96 pixels: 16 pixels give 12 points, and 15 give 11.25, rounded to
    // 11.
    return int(std::lround(pixels * 72.0 / 96.0));
}

QFont pageFont(int points)
{
    QFont font(QString::fromUtf8(kPageFontFamily));
    // The reverse of pixelsToPoints: 12 points give 16 pixels, and 11 give 14.67, rounded to 15.
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    return font;
}

int scaled(int value, int numerator, int denominator)
{
    // Doubling both sides lets integer division round halves: 7 × 1 / 2 gives (14 + 2) / 4 = 4,
    // and -7 gives (-14 - 2) / 4 = -4. The product needs long long, as 700 × kZoomNumerator is
    // already past the range of int. The denominator must be positive.
    const long long product = 2LL * value * numerator;
    const long long twice = product >= 0 ? (product + denominator) / (2LL * denominator)
                                         : (product - denominator) / (2LL * denominator);
    return int(twice);
}

QRect scaled(const QRect& rect, int numerator, int denominator)
{
    // Width and height are rounded by themselves, not taken from scaled edges, so cells of equal
    // size stay equal wherever they stand.
    return {scaled(rect.left(), numerator, denominator), scaled(rect.top(), numerator, denominator),
            scaled(rect.width(), numerator, denominator), scaled(rect.height(), numerator, denominator)};
}

int fittingZoomStep(PageFit fit, QSize room, int scrollBarExtent)
{
    // The steps from the designed size that zooming allows, largest first;
    // each rounds as zooming does.
    const QRect design(0, 0, kPageWidth, kPageHeight);
    std::vector<std::pair<int, QSize>> steps{{0, design.size()}};
    // The width is tested before scaling, so the last step may pass the limit: a page 950 wide
    // still gets a step to 1056. The loop below passes its lower limit in the same way, as from
    // 750 to 675.
    for (QRect page = design; page.width() < kLargestZoomedWidth;) {
        page = scaled(page, kZoomNumerator, kZoomDenominator);
        steps.insert(steps.begin(), {steps.front().first + 1, page.size()});
    }
    for (QRect page = design; page.width() > kSmallestZoomedWidth;) {
        page = scaled(page, kZoomDenominator, kZoomNumerator);
        steps.push_back({steps.back().first - 1, page.size()});
    }
    for (const auto& [step, size] : steps) {
        // The steps run from largest to smallest, so the first that fits is the answer. Fitting
        // the width leaves the height to scrolling, which is why only that case sets room aside
        // for the bar.
        const bool fits = fit == PageFit::Width
                              ? size.width() <= room.width() - scrollBarExtent
                              : size.width() <= room.width() && size.height() <= room.height();
        if (fits)
            return step;
    }
    return steps.back().first;
}

PagePanel::PagePanel(Page page, QWidget* parent)
    : QWidget(parent), page_(page), design_(pageDesign(page)), shown_(design_)
{
    setAutoFillBackground(false);
}

void PagePanel::restoreDesign()
{
    // Copies the design instead of scaling back, because rounding does not always undo itself: a 5
    // scaled down is 4.5, rounded to 5, and scaled up again it is 5.56, rounded to 6.
    shown_ = design_;
    atDesign_ = true;
    update();
}

void PagePanel::scale(int numerator, int denominator)
{
    for (PageCell& cell : shown_.cells)
        cell.rect = scaled(cell.rect, numerator, denominator);
    for (PageCaption& caption : shown_.captions) {
        caption.rect = scaled(caption.rect, numerator, denominator);
        caption.fontPoints = scaled(caption.fontPoints, numerator, denominator);
    }
    // Turns off the face prepared ahead, which paintEvent uses only at the designed size, until
    // restoreDesign.
    atDesign_ = false;
    update();
}

void PagePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage face =
        atDesign_ && page_ == Page::Front ? FrontPageFaceAhead::face(devicePixelRatio()) : QImage();
    // The prepared face is used only if it matches the panel in device-independent pixels;
    // otherwise the page is painted from shown_.
    if (!face.isNull() && face.deviceIndependentSize().toSize() == size())
        painter.drawImage(QPoint(0, 0), face);
    else
        paintPageFace(painter, size(), shown_);
    if (drawOverFace)
        drawOverFace(painter);
}

FieldBoxStandIn::FieldBoxStandIn(PagePanel* panel)
{
    // Made as the page's boxes are, then taken off the page: a window of
    // its own is in no focus chain, and no screen reader lists it.
    const FieldSpec* plain = nullptr;
    // Finds the first plain field of the table. It is dereferenced below, so the table must hold
    // at least one.
    for (const FieldSpec& field : fieldTable())
        if (field.kind == FieldKind::Plain && !plain)
            plain = &field;
    auto* own = new QTextDocument;
    QWidget* box = createFieldWidget(*plain, panel, own);
    // The box becomes the owner of its document, so deleting stamp_ deletes both.
    own->setParent(box);
    // Taken while the box is still on the panel and set again below, since a change of parent
    // makes a widget work out its inherited colours anew.
    const QPalette palette = box->palette();
    box->setParent(nullptr);
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->setPalette(palette);
    box->setObjectName(QString());
    box->setAccessibleName(QString());
    box->setToolTip(QString());
    stamp_.reset(box);
}

FieldBoxStandIn::~FieldBoxStandIn() = default;

QFrame& FieldBoxStandIn::dressAs(const FieldSpec& field, const QTextDocument& text)
{
    // The cast holds because the constructor builds the box from a plain field, for which
    // newFieldWidget makes a FieldBox.
    auto* box = static_cast<QPlainTextEdit*>(stamp_.get());
    box->resize(field.width, field.height);
    const bool unstored = std::ranges::find(kUnstoredControls, field.control) != kUnstoredControls.end();
    box->setPlaceholderText(unstored ? kUnstoredHint : QString());
    // A copy of the field's text: the field's own document is laid out only
    // by its box.
    box->document()->setPlainText(text.toRawText());
    return *box;
}

void FieldBoxStandIn::draw(QPainter& painter, const FieldSpec& field)
{
    // DrawChildren brings in the viewport, the child widget on which the text is painted; the
    // frame belongs to the box itself.
    stamp_->render(&painter, QPoint(field.left, field.top), QRegion(), QWidget::DrawChildren);
}

PhotoBox::PhotoBox(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void PhotoBox::showPhotoOf(const Form* form)
{
    form_ = form;
    update();
}

void PhotoBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const std::optional<Photo>* photo = form_ ? &form_->photo() : nullptr;
    // Calling picture() here also fills picture_, which the other branch draws. A photo that
    // cannot be decoded shows the same hint as an empty box.
    if (!photo || !*photo || picture(**photo).isNull()) {
        painter.setPen(Qt::gray);
        painter.drawText(rect(), int(Qt::AlignCenter) | Qt::TextWordWrap, QStringLiteral("双击选择照片"));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture_);
    }
    // Drawn over the picture's edge: the box has no room of its own around it.
    if (hasFocus()) {
        constexpr int kFrame = 2;
        painter.setPen(QPen(palette().color(QPalette::Highlight), kFrame));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 pixels wide is centred on its outline, so the rectangle is drawn in by 1 to keep
        // the stroke inside the box.
        painter.drawRect(rect().adjusted(kFrame / 2, kFrame / 2, -kFrame / 2, -kFrame / 2));
    }
}

namespace {

// Bytes shared with the photo's own are the same bytes.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Compares the buffers' addresses, not their contents, which costs the same for a photo of any
    // size. Equal bytes in another buffer count as different and are merely decoded again. The box
    // keeps its own QByteArray of what it compares, so that buffer cannot be freed and reused for
    // another photo meanwhile.
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace

void PhotoBox::photoChanged()
{
    const std::optional<Photo>* photo = form_ ? &form_->photo() : nullptr;
    // Starts nothing for a photo that is already decoded or already being decoded.
    if (photo && *photo && !sameBytes(pictureBytes_, (*photo)->bytes) &&
        !sameBytes(decodingBytes_, (*photo)->bytes)) {
        decodingBytes_ = (*photo)->bytes;
        // The task works on its own copy of the Photo, so the form may change while it runs.
        // Assigning over the future of an earlier std::async task waits for that task to end.
        decoding_ = std::async(std::launch::async, [shown = **photo] { return photoImage(shown); });
    }
    update();
}

const QImage& PhotoBox::picture(const Photo& photo)
{
    if (!sameBytes(pictureBytes_, photo.bytes)) {
        // Noted before decoding, so a photo that gives a null image is not decoded again at every
        // paint.
        pictureBytes_ = photo.bytes;
        const bool decodedAhead = decoding_.valid() && sameBytes(decodingBytes_, photo.bytes);
        // get() waits for the worker if it is not done and leaves the future invalid, hence the
        // valid() test above. Without a matching task the photo is decoded here, on the painting
        // thread.
        picture_ = decodedAhead ? decoding_.get() : photoImage(photo);
        if (decodedAhead)
            decodingBytes_.clear();
    }
    return picture_;
}

void PhotoBox::mouseDoubleClickEvent(QMouseEvent*)
{
    if (onChoose)
        onChoose();
}

void PhotoBox::keyPressEvent(QKeyEvent* event)
{
    // Enter on the keypad arrives with KeypadModifier, so that must pass too; with Ctrl, Shift or
    // Alt the key goes to the base class.
    const bool choose = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (choose &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        if (onChoose)
            onChoose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PhotoBox::focusInEvent(QFocusEvent* event)
{
    // The focus frame is drawn from hasFocus(), so both focus events ask for a repaint.
    update();
    QWidget::focusInEvent(event);
}

void PhotoBox::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void PhotoBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only where the drag was accepted, so a drag without a single local file,
    // or a box without a handler, is turned away here.
    if (onFileDropped && !droppedLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PhotoBox::dropEvent(QDropEvent* event)
{
    const QString path = droppedLocalFile(event->mimeData());
    if (path.isEmpty() || !onFileDropped)
        return;
    event->acceptProposedAction();
    onFileDropped(path);
}

QString droppedLocalFile(const QMimeData* data)
{
    // Exactly one URL is wanted: a drag of two files gives an empty path, not the first of them.
    if (!data || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    return pathFromFileUrl(data->urls().constFirst());
}

PageScrollBox::PageScrollBox(int firstVerticalPosition, QWidget* parent)
    : QScrollArea(parent), firstVerticalPosition_(firstVerticalPosition)
{
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
    // Around the page the window shows what the page is made of, so that a
    // window larger than the page is one surface, not a page and a blank.
    QPalette face = palette();
    face.setColor(QPalette::Window, kPageFace);
    setPalette(face);
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(kArrowStep);
    verticalScrollBar()->setSingleStep(kArrowStep);
    QScrollBar* sideways = horizontalScrollBar();
    // The range changes with the size of the box or the page. The place is then set from the
    // stored fraction: 0.5 of a maximum of 300 gives 150.
    connect(sideways, &QScrollBar::rangeChanged, this, [this, sideways](int, int maximum) {
        sideways->setValue(int(std::lround(horizontalPlace_ * maximum)));
    });
    connect(sideways, &QScrollBar::valueChanged, this, [this, sideways](int value) {
        // While the whole width fits, the maximum is 0 and there is no fraction to take; the last
        // one is kept for when the page is wider again.
        if (sideways->maximum() > 0)
            horizontalPlace_ = double(value) / sideways->maximum();
    });
}

void PageScrollBox::catchWheelOf(QWidget* widget)
{
    // The descendants include the viewports of the text boxes, which receive the wheel events.
    // Widgets added to the page later are not filtered until this is called again. Installing the
    // same filter twice does not make it run twice.
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void PageScrollBox::scrollByWheel(int delta)
{
    // A positive delta is a wheel turned away from the user, which moves the page towards its top:
    // a notch of 120 goes up 120 pixels.
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta);
}

void PageScrollBox::showStart()
{
    // Set directly as well, because setValue emits no valueChanged when the value stays the same,
    // as it does while the page fits.
    horizontalPlace_ = 0.5;
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
    verticalScrollBar()->setValue(0);
}

void PageScrollBox::scrollWheel(const QWheelEvent& event)
{
    const QPoint delta = event.angleDelta();
    // A sideways delta goes first, so a wheel tilted with Shift held still moves by its own x.
    if (delta.x() != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    else if (event.modifiers() & Qt::ShiftModifier)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.y());
    else
        scrollByWheel(delta.y());
}

// PageUp and PageDown stay with the multi-line boxes and the resume, which
// move their cursor by them.
bool PageScrollBox::scrollByKey(QObject* watched, const QKeyEvent& event)
{
    const int key = event.key();
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown)
        return false;
    const int direction = key == Qt::Key_PageUp ? -1 : 1;
    // The keypad's own page keys carry KeypadModifier, which would otherwise fail both comparisons
    // below.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // Handled before the test for boxes that use the page keys, so Alt scrolls sideways even from
    // a multi-line box.
    if (modifiers == Qt::AltModifier) {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + direction * bar->pageStep());
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    // FieldBox has no Q_OBJECT, so qobject_cast cannot tell it from other QPlainTextEdits;
    // dynamic_cast can.
    const auto* box = dynamic_cast<const FieldBox*>(watched);
    const bool usesPageKeys = box ? !box->holdsOneLine() : qobject_cast<const QTextEdit*>(watched) != nullptr;
    if (usesPageKeys)
        return false;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + direction * bar->pageStep());
    return true;
}

bool PageScrollBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        scrollWheel(*static_cast<QWheelEvent*>(event));
        // Swallows the event, so a text box under the pointer does not scroll its own content as
        // well.
        return true;
    }
    if (event->type() == QEvent::KeyPress && scrollByKey(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    return QScrollArea::eventFilter(watched, event);
}

void PageScrollBox::wheelEvent(QWheelEvent* event)
{
    scrollWheel(*event);
}

// The designed scroll position holds, as far as the range allows, until the
// page is first shown.
void PageScrollBox::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // Done only at the first showing; hiding and showing the page again keeps the place the
        // user scrolled to.
        verticalScrollBar()->setValue(firstVerticalPosition_);
    }
}

void PageScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A resize before that may change the range and cut the value short, so the position is asked
    // for again each time.
    if (!shown_)
        verticalScrollBar()->setValue(firstVerticalPosition_);
}

void prepareFieldText(const FieldSpec& field, QTextDocument* text)
{
    // A plain text box lays out its document with a layout of its own. Asked
    // for its layout, a document without one would make and run a rich text
    // layout over its whole text first: a layout made here is its child.
    if (field.kind == FieldKind::Plain &&
        !text->findChild<QPlainTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly))
        text->setDocumentLayout(new QPlainTextDocumentLayout(text));
    setFieldTextMargin(text);
}

void setFieldTextMargin(QTextDocument* text)
{
    text->setDocumentMargin(1); // an undo step only when it changes
}

QWidget* createFieldWidget(const FieldSpec& field, PagePanel* panel, QTextDocument* text)
{
    QWidget* widget = newFieldWidget(field, panel, text);
    widget->setObjectName(QString::fromUtf8(field.control));
    widget->setAccessibleName(fieldDisplayName(field.control));
    widget->setGeometry(field.left, field.top, field.width, field.height);
    if (field.kind != FieldKind::Photo) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::PlaceholderText, Qt::gray);
        widget->setPalette(palette);
        widget->setFont(pageFont(pixelsToPoints(kPageFontPixels)));
    }
    // The cast below is unchecked, so kUnstoredControls may name only plain fields.
    if (std::ranges::find(kUnstoredControls, field.control) != kUnstoredControls.end()) {
        // The form's file has no field for it: say so before anything is typed.
        static_cast<QPlainTextEdit*>(widget)->setPlaceholderText(kUnstoredHint);
        widget->setToolTip(kUnstoredHint);
        widget->setAccessibleDescription(kUnstoredHint);
    }
    return widget;
}

} // namespace velmora

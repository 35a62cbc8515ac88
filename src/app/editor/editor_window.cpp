#include "app/editor/editor_window.h"

#include "app/editor/date_tidying.h"
#include "app/editor/editor_page.h"
#include "app/editor/form_commands.h"
#include "app/editor/form_saving.h"
#include "app/editor/page_layout.h"
#include "app/editor/photo_box_accessible.h"
#include "app/editor/resume_check_marks.h"
#include "app/editor/review_marks.h"
#include "app/editor/review_report.h"
#include "app/prompts/file_dialogs.h"
#include "app/prompts/program_settings.h"
#include "app/prompts/user_prompts.h"
#include "base/error.h"
#include "document/field_limits.h"
#include "document/field_table.h"
#include "document/form_dates.h"
#include "document/form_document.h"
#include "document/unstored_fields.h"
#include "files/file_path.h"
#include "print/print_report.h"
#include "print/shown_lines.h"
#include "resume/resume_live_check.h"
#include "review/review_live_check.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace velmora {
namespace {

constexpr int kBackPageFirstScroll = 119;

// Builds the boxes an editor window has not built yet before any input of
// the application is handled: a key or a click that comes between the
// first frame and the build lands in the box it is meant for.
class BuildBeforeInput final : public QObject {
public:
    BuildBeforeInput(QObject* parent, std::function<void()> build) : QObject(parent), build_(std::move(build))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: // the pointer's shape over a box
        case QEvent::ToolTip:   // the review's messages of a box
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
            build_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> build_;
};

} // namespace

EditorWindow::EditorWindow(QWidget* parent) : QWidget(parent), document_(new FormDocument(this))
{
    installPhotoBoxAccessibility();
    textControls_.resize(textFields().size(), nullptr);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->setDocumentMode(true);
    // It takes the focus (handing it to its tabs): the screen reader names it.
    pages_->setAccessibleName(QStringLiteral("任免表"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    buildPage(Page::Front);
    buildPage(Page::Back);
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            buildBackPage();
    });
    pages_->tabBar()->installEventFilter(this);
    resumeLiveCheck_ = new ResumeLiveCheck(*document_, settings::liveResumeCheck(), document_);
    // The review of the whole form runs on the same switch as the resume's.
    reviewLiveCheck_ = new review::ReviewLiveCheck(*document_, settings::liveResumeCheck(),
                                                   settings::disabledReviewRuleIds(), document_);
    resumeCheckMarks_ = new ResumeCheckMarks(*resumeLiveCheck_, *reviewLiveCheck_, *resume_);
    reviewMarks_ = new ReviewMarks(*reviewLiveCheck_, *this);

    connect(document_, &FormDocument::captionChanged, this, &EditorWindow::updateWindowTitle);
    connect(document_, &FormDocument::modifiedChanged, this, &EditorWindow::updateWindowTitle);
    photo_->showPhotoOf(document_);
    connect(document_, &FormDocument::photoChanged, photo_, &PhotoBox::photoChanged);
    addPhotoActions();
    // The box a form names for the focus as it opens is most often one built
    // already: the others wait for the page's first paint.
    connect(document_, &FormDocument::focusRequested, this, [this](std::string_view name) {
        if (QWidget* widget = builtControl(name) ? builtControl(name) : control(name))
            widget->setFocus();
    });
    updateWindowTitle();
}

// The boxes go before the document whose texts they show; the page tabs
// stop reporting here before the tab widget is half gone.
EditorWindow::~EditorWindow()
{
    delete buildBeforeInput_;
    pages_->tabBar()->removeEventFilter(this);
    delete pages_;
}

// The sheet of a page with its tab; the front page's fields too. The back
// page's fields are built when it is first shown or asked for: a form
// opens a frame sooner without them.
void EditorWindow::buildPage(Page page)
{
    const int index = page == Page::Front ? 0 : 1;
    auto* sheet = new QWidget;
    sheet->setObjectName(index == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
    auto* box = new PageScrollBox(index == 0 ? 0 : kBackPageFirstScroll, sheet);
    box->setObjectName(index == 0 ? QStringLiteral("ScrollBox1") : QStringLiteral("ScrollBox2"));
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(box);
    scrollBoxes_[index] = box;
    const QString caption = index == 0 ? QStringLiteral("任免表正面") : QStringLiteral("任免表背面");
    pages_->addTab(sheet, caption);
    pages_->tabBar()->setAccessibleTabName(index, caption);
    // The page's scroll box takes the focus too: the screen reader names it
    // as its tab.
    box->setAccessibleName(caption);
    if (page == Page::Front) {
        buildFields(page);
        return;
    }
    // Their boxes are built when the page is first shown, and lay them out then.
    for (const FieldSpec& field : textFields())
        if (field.page == page)
            setFieldTextMargin(document_->textDocument(field.control));
}

void EditorWindow::buildFields(Page page)
{
    const int index = page == Page::Front ? 0 : 1;
    auto* panel = new PagePanel(page, nullptr);
    panel->setObjectName(index == 0 ? QStringLiteral("Panel1") : QStringLiteral("Panel2"));
    panel->setGeometry(0, 0, kPageWidth, kPageHeight);
    panels_[index] = panel;

    QWidget* previous = nullptr;
    for (const FieldSpec& field : fieldTable()) {
        if (field.page != page)
            continue;
        // The front page's plain boxes but the first (which takes the focus
        // as the window opens) show a stand-in in the page's first frame.
        if (page == Page::Front && field.kind == FieldKind::Plain && previous) {
            setFieldTextMargin(document_->textDocument(field.control));
            pendingFields_.push_back(&field);
            continue;
        }
        QWidget* widget = buildField(field, panel);
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }

    scrollBoxes_[index]->setWidget(panel);
    scrollBoxes_[index]->catchWheelOf(panel);
    if (page == Page::Front)
        frontPanelRect_ = panel->geometry();
    else if (reviewMarks_)
        reviewMarks_->showMarks(); // the marks the back page's boxes missed
    if (pendingFields_.empty())
        return;
    standIn_ = std::make_unique<FieldBoxStandIn>(panel);
    panel->drawOverFace = [this](QPainter& painter) { drawPendingBoxes(painter); };
    buildBeforeInput_ = new BuildBeforeInput(this, [this] { buildPendingBoxes(); });
}

QWidget* EditorWindow::buildField(const FieldSpec& field, PagePanel* panel)
{
    QTextDocument* text = field.kind == FieldKind::Photo ? nullptr : document_->textDocument(field.control);
    QWidget* widget = createFieldWidget(field, panel, text);
    switch (field.kind) {
    case FieldKind::Plain:
        if (std::ranges::count(yearMonthControls(), field.control))
            tidyDateOnLeaving(widget, *document_, field.control);
        break;
    case FieldKind::Resume:
        resume_ = static_cast<QTextEdit*>(widget);
        break;
    case FieldKind::Photo:
        photo_ = static_cast<PhotoBox*>(widget);
        photo_->onChoose = [this] { runGuarded(this, [this] { choosePhoto(); }); };
        photo_->onFileDropped = [this](const QString& file) {
            runGuarded(this, [&] { framePhotoFrom(file); });
        };
        break;
    }
    if (field.kind != FieldKind::Photo)
        textControls_[*textFieldIndex(field.control)] = widget;
    if (field.page == Page::Front) {
        const int points = field.kind == FieldKind::Photo ? 0 : pixelsToPoints(kPageFontPixels);
        frontWidgets_.push_back({widget, widget->geometry(), points, widget->geometry(), points});
    }
    return widget;
}

void EditorWindow::drawPendingBoxes(QPainter& painter)
{
    for (const FieldSpec* field : pendingFields_) {
        QTextDocument* text = document_->textDocument(field->control);
        QFrame& dressed = standIn_->dressAs(*field, *text);
        if (reviewMarks_)
            reviewMarks_->markBox(dressed, field->control);
        standIn_->draw(painter, *field);
    }
    if (!pendingBuildPosted_) {
        pendingBuildPosted_ = true;
        QMetaObject::invokeMethod(this, &EditorWindow::buildPendingBoxes, Qt::QueuedConnection);
    }
}

void EditorWindow::buildPendingBoxes()
{
    if (pendingFields_.empty())
        return;
    delete buildBeforeInput_;
    buildBeforeInput_ = nullptr;
    panels_[0]->drawOverFace = nullptr;
    standIn_.reset();
    const std::vector<const FieldSpec*> fields = std::exchange(pendingFields_, {});
    for (const FieldSpec* field : fields) {
        QWidget* widget = buildField(*field, panels_[0]);
        scrollBoxes_[0]->catchWheelOf(widget);
        widget->show();
    }
    // The Tab order and the stacking of the whole page (where boxes touch,
    // the later one is drawn over the other) as if every box had been built
    // at once.
    QWidget* previous = nullptr;
    for (const FieldSpec& field : fieldTable()) {
        if (field.page != Page::Front)
            continue;
        QWidget* widget = builtControl(field.control);
        widget->raise();
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
    if (reviewMarks_)
        reviewMarks_->showMarks();
}

void EditorWindow::buildBackPage()
{
    if (!panels_[1])
        buildFields(Page::Back);
}

QWidget* EditorWindow::control(std::string_view name)
{
    if (const auto field = std::ranges::find(fieldTable(), name, &FieldSpec::control);
        field != fieldTable().end())
        field->page == Page::Back ? buildBackPage() : buildPendingBoxes();
    return builtControl(name);
}

QWidget* EditorWindow::builtControl(std::string_view name) const
{
    if (const auto index = textFieldIndex(name))
        return textControls_[*index];
    return name == "Image1" ? photo_ : nullptr;
}

QScrollArea* EditorWindow::scrollBox(Page page)
{
    page == Page::Back ? buildBackPage() : buildPendingBoxes();
    return scrollBoxes_[page == Page::Front ? 0 : 1];
}

QWidget* EditorWindow::pagePanel(Page page)
{
    page == Page::Back ? buildBackPage() : buildPendingBoxes();
    return panels_[page == Page::Front ? 0 : 1];
}

void EditorWindow::updateWindowTitle()
{
    // The caption with a change marker while the form has unsaved changes;
    // a file name that is not UTF-8 is shown as messages show it.
    const QString shown = displayPath(document_->caption());
    setWindowTitle(document_->isModified() ? shown + QStringLiteral(" *") : shown);
}

void EditorWindow::openDocument(const QString& path)
{
    QString loadWarning;
    if (path.isEmpty()) {
        document_->startBlank();
    } else {
        try {
            loadWarning = lrmLoadWarning(document_->load(path));
        } catch (const DamagedFileError& error) {
            // The window shows maximised as any other, not at its design
            // size among maximised ones.
            showStarted();
            throw Error(damagedFileMessage(path, error).toStdString());
        }
    }
    showStarted();
    if (!loadWarning.isEmpty())
        userPrompts().showMessage(this, loadWarning);
}

void EditorWindow::showStarted()
{
    scrollBoxes_[0]->showStart();
    if (auto* subWindow = qobject_cast<QMdiSubWindow*>(parentWidget()))
        subWindow->showMaximized();
    else
        showMaximized();
    // Undo does not go back behind what the form was started with.
    document_->startHistory();
}

bool EditorWindow::saveLrm()
{
    return saveForm(this, *document_);
}

bool EditorWindow::saveLrmAs()
{
    return saveFormAs(this, *document_);
}

void EditorWindow::checkResumes()
{
    checkFormResume(window(), *document_);
}

void EditorWindow::reviewForms()
{
    review::ReviewOptions options;
    options.disabledRules = settings::disabledReviewRuleIds();
    (new ReviewReport(*this, review::reviewForm(*document_, options)))->show();
}

void EditorWindow::exportToWord()
{
    exportFormToWord(window(), *document_);
}

std::optional<report::Report> EditorWindow::preparePrint()
{
    checkFieldLimits(*document_); // beyond them no page could hold the text
    report::Report report = preparePrintReport(*document_, resumeVisualLineCount());
    showStatusNote(window(),
                   unstoredFieldsNote(unstoredControlsWithText(*document_), QStringLiteral("，也不打印")));
    return report;
}

QString EditorWindow::printCaption() const
{
    return document_->caption();
}

void EditorWindow::zoomInPage()
{
    if (frontPanelRect_.width() < kLargestZoomedWidth) {
        scaleFrontPage(kZoomNumerator, kZoomDenominator);
        applyFrontPageZoom();
        pageFit_.reset();
    }
}

void EditorWindow::zoomOutPage()
{
    if (frontPanelRect_.width() > kSmallestZoomedWidth) {
        scaleFrontPage(kZoomDenominator, kZoomNumerator);
        applyFrontPageZoom();
        pageFit_.reset();
    }
}

void EditorWindow::scaleFrontPage(int numerator, int denominator)
{
    buildPendingBoxes(); // a stand-in is drawn at the designed size only
    // Every place, size and font size is scaled and rounded on its own, from
    // its present value: zooming in and out need not give back the sizes.
    frontPanelRect_ = scaled(frontPanelRect_, numerator, denominator);
    panels_[0]->scale(numerator, denominator);
    for (ZoomedWidget& item : frontWidgets_) {
        item.rect = scaled(item.rect, numerator, denominator);
        item.fontPoints = scaled(item.fontPoints, numerator, denominator);
    }
}

void EditorWindow::applyFrontPageZoom()
{
    panels_[0]->resize(frontPanelRect_.size()); // the scroll box keeps its place
    for (const ZoomedWidget& item : frontWidgets_) {
        item.widget->setGeometry(item.rect);
        if (item.fontPoints > 0)
            item.widget->setFont(pageFont(item.fontPoints));
    }
    scrollBoxes_[0]->widget()->updateGeometry();
}

void EditorWindow::turnPage(PageTurn turn)
{
    const bool front = turn == PageTurn::First || turn == PageTurn::Previous;
    pages_->setCurrentIndex(front ? 0 : 1);
}

void EditorWindow::fitPage(PageFit fit)
{
    int chosen = 0;
    if (fit != PageFit::ActualSize) {
        QScrollArea* box = scrollBox(Page::Front);
        chosen = fittingZoomStep(fit, box->maximumViewportSize(),
                                 box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box));
    }
    buildPendingBoxes();
    frontPanelRect_ = QRect(0, 0, kPageWidth, kPageHeight);
    panels_[0]->restoreDesign();
    for (ZoomedWidget& item : frontWidgets_) {
        item.rect = item.designRect;
        item.fontPoints = item.designPoints;
    }
    for (int step = 0; step < chosen; ++step)
        scaleFrontPage(kZoomNumerator, kZoomDenominator);
    for (int step = 0; step > chosen; --step)
        scaleFrontPage(kZoomDenominator, kZoomNumerator);
    applyFrontPageZoom();
    pageFit_ = fit;
    pages_->setCurrentIndex(0);
}

namespace {

int pagePercent(int width)
{
    return (width * 100 + kPageWidth / 2) / kPageWidth;
}

} // namespace

int EditorWindow::zoomPercent() const
{
    return pagePercent(frontPanelRect_.width());
}

std::pair<int, int> EditorWindow::zoomLimits() const
{
    QRect largest(0, 0, kPageWidth, kPageHeight);
    QRect smallest = largest;
    while (largest.width() < kLargestZoomedWidth)
        largest = scaled(largest, kZoomNumerator, kZoomDenominator);
    while (smallest.width() > kSmallestZoomedWidth)
        smallest = scaled(smallest, kZoomDenominator, kZoomNumerator);
    return {pagePercent(smallest.width()), pagePercent(largest.width())};
}

// From the designed size, step by step as 放大 and 缩小 go, to the step
// nearest to `percent`.
void EditorWindow::zoomTo(int percent)
{
    const int wanted = kPageWidth * percent / 100;
    fitPage(PageFit::ActualSize);
    for (;;) {
        const int width = frontPanelRect_.width();
        const bool in = wanted > width;
        const int next = in ? scaled(frontPanelRect_, kZoomNumerator, kZoomDenominator).width()
                            : scaled(frontPanelRect_, kZoomDenominator, kZoomNumerator).width();
        if (std::abs(next - wanted) >= std::abs(width - wanted))
            break;
        in ? zoomInPage() : zoomOutPage();
        if (frontPanelRect_.width() == width)
            break; // at the limit
    }
    if (frontPanelRect_.width() != kPageWidth)
        pageFit_.reset();
}

int EditorWindow::currentPage() const
{
    return pages_->currentIndex();
}

void EditorWindow::showPage(int page)
{
    pages_->setCurrentIndex(std::clamp(page, 0, 1));
}

void EditorWindow::choosePhoto()
{
    const QString path =
        userPrompts().chooseFile(this, dialogs::OpenPictureDialog, besideForm(document_->state.fileName, {}));
    if (!path.isEmpty())
        framePhotoFrom(path);
}

void EditorWindow::removePhoto()
{
    if (document_->photo())
        document_->setPhoto(std::nullopt);
}

// The photo box's own commands, in its context menu and on its keys while it
// has the focus. The photo keeps its own undo steps, as each text box does,
// so Ctrl+Z in the photo box takes back the photo's last change.
void EditorWindow::addPhotoActions()
{
    const auto add = [this](const QString& caption, const QKeySequence& key, void (EditorWindow::*run)()) {
        auto* action = new QAction(caption, photo_);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this,
                [this, run] { runGuarded(this, [this, run] { (this->*run)(); }); });
        photo_->addAction(action);
        return action;
    };
    add(QStringLiteral("选择照片(&C)…"), {}, &EditorWindow::choosePhoto);
    QAction* remove = add(QStringLiteral("删除照片(&D)"), QKeySequence::Delete, &EditorWindow::removePhoto);
    auto* separator = new QAction(photo_);
    separator->setSeparator(true);
    photo_->addAction(separator);
    QAction* undo = add(QStringLiteral("撤销(&U)"), QKeySequence::Undo, &EditorWindow::undoPhoto);
    QAction* redo = add(QStringLiteral("重做(&R)"), QKeySequence::Redo, &EditorWindow::redoPhoto);
    const auto update = [this, remove, undo, redo] {
        const bool shown = document_->photo().has_value();
        remove->setEnabled(shown);
        undo->setEnabled(document_->isPhotoUndoAvailable());
        redo->setEnabled(document_->isPhotoRedoAvailable());
        photo_->setAccessibleDescription(
            (shown ? QStringLiteral("已有照片。") : QStringLiteral("没有照片。")) +
            QStringLiteral("按 Enter 或空格键选择照片，Delete 键删除照片，Ctrl+Z 撤销。"));
    };
    connect(document_, &FormDocument::photoChanged, photo_, update);
    update();
}

void EditorWindow::undoPhoto()
{
    document_->undoPhoto();
}

void EditorWindow::redoPhoto()
{
    document_->redoPhoto();
}

void EditorWindow::loadPhotoFrom(const QString& path)
{
    const PictureFile picture = readPictureFile(path);
    document_->setPhoto(photoFromImage(picture.kind, picture.image));
}

void EditorWindow::framePhotoFrom(const QString& path)
{
    const PictureFile picture = readPictureFile(path);
    const std::optional<PhotoFrameAnswer> answer = userPrompts().framePhoto(this, picture.image);
    if (!answer)
        return;
    if (answer->removePhoto) {
        document_->setPhoto(std::nullopt);
        return;
    }
    document_->setPhoto(photoFromImage(picture.kind, answer->picture));
}

PictureFile EditorWindow::readPictureFile(const QString& path)
{
    try {
        return loadPictureFile(path);
    } catch (const DamagedFileError& error) {
        throw Error(damagedFileMessage(path, error).toStdString());
    }
}

int EditorWindow::resumeVisualLineCount() const
{
    // Laid out on a copy at the width the box shows its text in, so that the
    // count holds whether or not the box has been shown yet.
    const int scrollBar = resume_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : resume_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, resume_);
    const int width = resume_->width() - 2 * resume_->frameWidth() - scrollBar;
    std::unique_ptr<QTextDocument> copy(resume_->document()->clone());
    copy->setDefaultFont(resume_->font());
    copy->setTextWidth(width);
    return countShownLines(*copy);
}

// On the page tabs the page keys move the page shown.
bool EditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == pages_->tabBar())
        return scrollBoxes_[pages_->currentIndex()]->scrollByKey(watched, *static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (maySaveBeforeClosing(this, *document_))
        event->accept();
    else
        event->ignore();
}

} // namespace velmora

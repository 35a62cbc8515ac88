/*
 * Shows a report one page at a time in a scrolled view and prints, saves or exports that same
 * report. Page changes end in showPage, which clamps the number, has applyZoom hand page and scale
 * to the view, and then updates the page controls. Zoom changes end in setZoom, where the two fits
 * are stored as special values and turned into a scale only when one is needed. The view borrows a
 * pointer to a page inside report_, so the pages must not be replaced without showing a page
 * again. The printer is made on first use and dropped when another report is opened.
 */
#include "app/preview/print_preview_window.h"

#include "app/prompts/program_settings.h"
#include "app/prompts/user_prompts.h"
#include "app/prompts/written_notice.h"
#include "document/output_check.h"
#include "files/data_files.h"
#include "files/file_path.h"
#include "print/print_report.h"
#include "print/report_file.h"
#include "print/report_renderer.h"
#include "print/report_search.h"
#include "print/report_template.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Grey around the page, as on a desk.
constexpr int kPageMargin = 16;
// The fits share zoom_ with real factors. Being zero or less, they are told apart by zoom_ > 0,
// and as they are stored and never calculated, comparing them with == is exact.
constexpr double kFitWidth = 0;
constexpr double kFitPage = -1;
// Must stay in ascending order: zoomIn takes the first larger step, zoomOut walks backwards,
// setZoom inserts by size, and zoomLimits reads the two ends.
constexpr int kZoomPercents[] = {50, 75, 100, 125, 150, 200, 300};

// A prepared report, kept to be shown and printed again without its form.
const FileDialogSpec kOpenPreparedDialog{QStringLiteral("OpenPreparedDialog"),
                                         QStringLiteral("报表文件|*.vrp")};
const FileDialogSpec kSavePreparedDialog{QStringLiteral("SavePreparedDialog"),
                                         QStringLiteral("报表文件|*.vrp"), QStringLiteral("vrp"), true, true};

const FileDialogSpec kExportPdfDialog{QStringLiteral("ExportPdfDialog"), QStringLiteral("PDF 文件|*.pdf"),
                                      QStringLiteral("pdf"), true, true};

} // namespace

/// One report page at a scale, with the object that findText hit marked.
class ReportPageView : public QWidget {
public:
    explicit ReportPageView(QWidget* parent) : QWidget(parent) {}

    // The page is borrowed and must outlive its use here; null leaves only the grey margins. The
    // widget gets a fixed size so that the scroll area knows its extent: a page 210 mm wide at 4
    // dots per mm takes 840 pixels plus twice the margin, 872 in all.
    void setPage(const report::ReportPage* page, double dotsPerMm)
    {
        page_ = page;
        dotsPerMm_ = dotsPerMm;
        const QSizeF size = page_ ? page_->size * dotsPerMm_ : QSizeF();
        setFixedSize(qCeil(size.width()) + 2 * kPageMargin, qCeil(size.height()) + 2 * kPageMargin);
        update();
    }

    // The mark is kept in page millimetres, so it stays on its object when the zoom changes. A
    // null rect removes it.
    void setMark(const QRectF& mm)
    {
        mark_ = mm;
        update();
    }

    // The device rect of a place on the page, in this widget.
    QRect placeOf(const QRectF& mm) const { return scale().toDevice(mm).toAlignedRect(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        if (!page_)
            return;
        const QRectF paper(QPointF(kPageMargin, kPageMargin), page_->size * dotsPerMm_);
        // The shadow goes down before the white paper, which covers all of it but a 3 pixel edge
        // at the right and bottom.
        painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 80));
        painter.fillRect(paper, Qt::white);
        report::paintReportPage(painter, *page_, scale());
        // Painted last and half transparent, so the text of the marked object can still be read
        // through it.
        if (!mark_.isNull())
            painter.fillRect(scale().toDevice(mark_), QColor(255, 200, 0, 90));
    }

private:
    // The one mapping from page millimetres to widget pixels, used for painting, for the mark and
    // by placeOf, so that they agree. The font factor compares the scale with the screen's own: at
    // 96 dpi and 100 % there are about 3.78 dots per mm, and 3.78 * 25.4 / 96 gives 1.
    report::PaintScale scale() const
    {
        report::PaintScale scale;
        scale.dotsPerMm = dotsPerMm_;
        scale.fontScale = dotsPerMm_ * 25.4 / logicalDpiY();
        scale.origin = QPointF(kPageMargin, kPageMargin);
        return scale;
    }

    const report::ReportPage* page_ = nullptr;
    double dotsPerMm_ = 1;
    QRectF mark_;
};

// Builds the widgets first and calls showReport last, as that fills the page box, the bookmark
// list and the view and needs them all to exist.
PrintPreviewWindow::PrintPreviewWindow(report::Report report, const QString& title, QWidget* parent)
    : QWidget(parent), report_(std::move(report)), title_(title)
{
    setObjectName(QStringLiteral("PrintPreview"));
    // The window deletes itself when closed, so it has to be created with new, and a pointer to it
    // must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    toolBar->addAction(QStringLiteral("打开"), this, [this] { runGuarded(this, [this] { openPrepared(); }); })
        ->setObjectName(QStringLiteral("OpenPrepared"));
    toolBar->addAction(QStringLiteral("保存"), this, [this] { runGuarded(this, [this] { savePrepared(); }); })
        ->setObjectName(QStringLiteral("SavePrepared"));
    toolBar->addSeparator();

    zoomBox_ = new QComboBox(toolBar);
    zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
    zoomBox_->addItem(QStringLiteral("整页"), kFitPage);
    zoomBox_->addItem(QStringLiteral("页宽"), kFitWidth);
    for (int percent : kZoomPercents)
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // Matches the initial zoom_ of 1; 100 / 100.0 is exactly 1.0, so the lookup finds the 100 %
    // entry.
    zoomBox_->setCurrentIndex(zoomBox_->findData(1.0));
    // The activated signal comes only from a choice by the user, so the setCurrentIndex in setZoom
    // does not lead back here.
    connect(zoomBox_, &QComboBox::activated, this, [this] {
        setZoom(zoomBox_->currentData().toDouble());
        pageFitChanged();
    });
    toolBar->addWidget(zoomBox_);
    toolBar->addSeparator();

    firstAction_ = toolBar->addAction(QStringLiteral("首页"), this, &PrintPreviewWindow::firstPage);
    previousAction_ = toolBar->addAction(QStringLiteral("上一页"), this, &PrintPreviewWindow::previousPage);
    previousAction_->setShortcut(QKeySequence::MoveToPreviousPage);
    pageBox_ = new QSpinBox(toolBar);
    pageBox_->setObjectName(QStringLiteral("PageBox"));
    // The box counts pages from 1, showPage from 0.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    toolBar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(toolBar);
    toolBar->addWidget(pageCountLabel_);
    nextAction_ = toolBar->addAction(QStringLiteral("下一页"), this, &PrintPreviewWindow::nextPage);
    nextAction_->setShortcut(QKeySequence::MoveToNextPage);
    lastAction_ = toolBar->addAction(QStringLiteral("尾页"), this, &PrintPreviewWindow::lastPage);
    toolBar->addSeparator();

    toolBar->addAction(QStringLiteral("页面设置"), this, &PrintPreviewWindow::pageSetup);
    QAction* print = toolBar->addAction(QStringLiteral("打印"), this, &PrintPreviewWindow::printReport);
    print->setShortcut(QKeySequence::Print);
    toolBar->addAction(QStringLiteral("导出PDF"), this, &PrintPreviewWindow::exportPdf);
    archivePdf_ = toolBar->addAction(QStringLiteral("PDF/A存档"));
    archivePdf_->setObjectName(QStringLiteral("ArchivePdf"));
    archivePdf_->setToolTip(QStringLiteral("导出PDF时写成 PDF/A-1b 存档格式"));
    archivePdf_->setCheckable(true);
    archivePdf_->setChecked(settings::archivePdf());
    // Connected after setChecked, so restoring the stored setting does not write it again.
    connect(archivePdf_, &QAction::toggled, this, [](bool on) { settings::setArchivePdf(on); });
    toolBar->addSeparator();

    findEdit_ = new QLineEdit(toolBar);
    findEdit_->setObjectName(QStringLiteral("FindEdit"));
    findEdit_->setPlaceholderText(QStringLiteral("查找"));
    findEdit_->setClearButtonEnabled(true);
    findEdit_->setMaximumWidth(160);
    connect(findEdit_, &QLineEdit::returnPressed, this, &PrintPreviewWindow::findNext);
    toolBar->addWidget(findEdit_);
    QAction* find = toolBar->addAction(QStringLiteral("查找下一个"), this, &PrintPreviewWindow::findNext);
    find->setShortcut(QKeySequence::FindNext);
    // Added to the window and not to the tool bar: the find shortcut works without a button of its
    // own.
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, findEdit_, [this] {
        findEdit_->setFocus();
        findEdit_->selectAll();
    });
    addAction(focusFind);
    toolBar->addSeparator();

    QAction* closeAction = toolBar->addAction(QStringLiteral("关闭"), this, [this] {
        // Close the sub-window that holds the preview, not just its contents.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });
    closeAction->setObjectName(QStringLiteral("ClosePreview"));

    statusLabel_ = new QLabel(this);

    view_ = new ReportPageView(this);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setAlignment(Qt::AlignCenter);
    scrollArea_->setBackgroundRole(QPalette::Dark);
    scrollArea_->setWidget(view_);

    bookmarkList_ = new QListWidget(this);
    bookmarkList_->setObjectName(QStringLiteral("Bookmarks"));
    bookmarkList_->setAccessibleName(QStringLiteral("书签"));
    bookmarkList_->setMaximumWidth(200);
    // A row of the list is an index into bookmarks_, which setBookmarks fills in the same order.
    connect(bookmarkList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        showPage(bookmarks_[std::size_t(bookmarkList_->row(item))].firstPage);
    });
    // A single click then turns to the form's page even where the desktop activates items by
    // double click.
    connect(bookmarkList_, &QListWidget::itemClicked, bookmarkList_, &QListWidget::itemActivated);
    setBookmarksVisible(settings::previewBookmarks());

    auto* pages = new QHBoxLayout;
    pages->setSpacing(0);
    pages->addWidget(bookmarkList_);
    pages->addWidget(scrollArea_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addLayout(pages, 1);
    layout->addWidget(statusLabel_);

    resize(900, 700);
    showReport();
}

// Defined here because deleting the printer through its unique_ptr needs the full QPrinter type,
// which the header only declares.
PrintPreviewWindow::~PrintPreviewWindow() = default;

// A report newly shown starts at its first page, with no hit marked.
void PrintPreviewWindow::showReport()
{
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(title_));
    found_.reset();
    // Removed explicitly, since showPage drops the mark only when the page number changes, and the
    // former report may also have been at page 0.
    view_->setMark({});
    // An empty report still gets the range 1 to 1. Narrowing the range can change the box's value
    // and so run showPage at once: going from page 8 to a report of 3 pages sets the box to 3 and
    // asks for page index 2, which the new report has.
    pageBox_->setRange(1, qMax(1, pageCount()));
    pageCountLabel_->setText(QStringLiteral(" / %1 ").arg(pageCount()));
    // A report without parts gets one bookmark at page 0, named by the title without folder and
    // last suffix: "/forms/leave.lrm" gives "leave".
    setBookmarks(report_.parts.empty() ? std::vector<Bookmark>{{QFileInfo(title_).completeBaseName(), 0}}
                                       : report_.parts);
    showPage(0);
}

// Replaces the vector and the rows together; the row numbers serve as indexes into bookmarks_, so
// neither may be sorted or filtered alone.
void PrintPreviewWindow::setBookmarks(std::vector<Bookmark> bookmarks)
{
    bookmarks_ = std::move(bookmarks);
    bookmarkList_->clear();
    for (const Bookmark& bookmark : bookmarks_)
        bookmarkList_->addItem(bookmark.name);
}

void PrintPreviewWindow::setBookmarksVisible(bool visible)
{
    bookmarkList_->setVisible(visible);
}

// Asks for the list's own setting. isVisible would also be false while the preview window itself
// is not on screen.
bool PrintPreviewWindow::bookmarksVisible() const
{
    return !bookmarkList_->isHidden();
}

// Takes any number and clamps it, which previousPage and nextPage rely on: from page 0,
// previousPage asks for -1 and stays at 0. An empty report changes nothing.
void PrintPreviewWindow::showPage(int page)
{
    if (pageCount() == 0)
        return;
    page = qBound(0, page, pageCount() - 1);
    // The mark belongs to an object of the page being left. Turning to the same page again keeps
    // it.
    if (page != page_)
        view_->setMark({});
    page_ = page;
    applyZoom();
    updatePageControls();
}

// Accepts a factor or one of the two fit values. It sets zoom_ before applyZoom, which works the
// scale out from it.
void PrintPreviewWindow::setZoom(double zoom)
{
    zoom_ = zoom;
    int index = zoomBox_->findData(zoom);
    if (index < 0) {
        // After the fits, among the percentages upwards.
        index = 2;
        // For a factor of 1.1 the search passes 50, 75 and 100 % and stops at index 5, so "110%"
        // goes in before 125 %. The order of the list is thereby kept for the next insertion.
        while (index < zoomBox_->count() && zoomBox_->itemData(index).toDouble() < zoom)
            ++index;
        zoomBox_->insertItem(index, QStringLiteral("%1%").arg(qRound(zoom * 100)), zoom);
    }
    zoomBox_->setCurrentIndex(index);
    applyZoom();
}

// Starts from the factor on screen, so a fit showing 83 % goes on to 100 %. The small tolerance
// keeps rounding in a calculated factor from choosing the step already shown. At the largest step
// or above, nothing happens.
void PrintPreviewWindow::zoomIn()
{
    const double shown = shownZoom();
    for (int percent : kZoomPercents)
        if (percent / 100.0 > shown + 0.001)
            return setZoom(percent / 100.0);
}

// The mirror of zoomIn, from the largest step down: 83 % goes to 75 %, and at 50 % or below the
// zoom stays.
void PrintPreviewWindow::zoomOut()
{
    const double shown = shownZoom();
    for (auto percent = std::rbegin(kZoomPercents); percent != std::rend(kZoomPercents); ++percent)
        if (*percent / 100.0 < shown - 0.001)
            return setZoom(*percent / 100.0);
}

// Rounds the factor on screen, so a fit at 0.534 is reported as 53.
int PrintPreviewWindow::zoomPercent() const
{
    return qRound(shownZoom() * 100);
}

// The smallest and largest listed steps, 50 and 300; a fitted page may be shown outside them.
std::pair<int, int> PrintPreviewWindow::zoomLimits() const
{
    return {std::begin(kZoomPercents)[0], std::end(kZoomPercents)[-1]};
}

// The scale for the current page. A factor is taken from the screen's resolution, so 1 at 96 dpi
// is about 3.78 dots per mm. A fit depends on the viewport and on the page's own size, so it can
// differ from page to page.
double PrintPreviewWindow::dotsPerMm() const
{
    // With a fit and no pages there is nothing to measure, and 1 serves as a harmless scale.
    if (zoom_ > 0 || pageCount() == 0)
        return zoom_ > 0 ? zoom_ * logicalDpiX() / 25.4 : 1;
    const report::ReportPage& page = report_.pages[std::size_t(page_)];
    // The grey margin on both sides is taken off first, or a fitted page would be larger than the
    // viewport.
    const QSize room = scrollArea_->viewport()->size() - QSize(2 * kPageMargin, 2 * kPageMargin);
    const double byWidth = room.width() / page.size.width();
    const double byHeight = room.height() / page.size.height();
    // With 800 by 600 pixels of room, a page of 210 by 297 mm gives 3.81 by width and 2.02 by
    // height; the whole page needs the smaller one. The floor of 0.5 keeps the scale positive when
    // the window is smaller than the margins.
    return qMax(0.5, zoom_ == kFitWidth ? byWidth : qMin(byWidth, byHeight));
}

// Undoes the conversion in dotsPerMm, so 2.02 dots per mm at 96 dpi comes back as about 0.53.
double PrintPreviewWindow::shownZoom() const
{
    return zoom_ > 0 ? zoom_ : dotsPerMm() * 25.4 / logicalDpiX();
}

// Also the step that gives the view its page, which is why showPage sets page_ before calling it.
void PrintPreviewWindow::applyZoom()
{
    if (pageCount() == 0)
        return;
    view_->setPage(&report_.pages[std::size_t(page_)], dotsPerMm());
}

void PrintPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the fits depend on the window's size; a fixed factor keeps its scale.
    if (zoom_ <= 0)
        applyZoom();
}

void PrintPreviewWindow::updatePageControls()
{
    // Without the blocker, setting the value would emit valueChanged and enter showPage again from
    // within showPage.
    const QSignalBlocker blocker(pageBox_);
    pageBox_->setValue(page_ + 1);
    firstAction_->setEnabled(page_ > 0);
    previousAction_->setEnabled(page_ > 0);
    nextAction_->setEnabled(page_ + 1 < pageCount());
    lastAction_->setEnabled(page_ + 1 < pageCount());
}

bool PrintPreviewWindow::findText(const QString& text)
{
    // The former hit tells the search where to go on, so repeated calls step through the report. A
    // text that is not searchable is treated as not found.
    const std::optional<report::ReportPlace> hit =
        report::isSearchable(text) ? report::findInReport(report_, text, found_) : std::nullopt;
    if (!hit) {
        // A failed find leaves no mark of an earlier one, and the next one
        // starts from the beginning.
        view_->setMark({});
        found_.reset();
        statusLabel_->setText(QStringLiteral("找不到“%1”").arg(text));
        return false;
    }
    found_ = hit;
    const report::ReportObject& object =
        *report_.pages[std::size_t(hit->page)].objects[std::size_t(hit->object)];
    // The page comes first: turning it clears the mark and gives the view its new page and scale,
    // on which the mark and placeOf below depend.
    showPage(hit->page);
    view_->setMark(object.rect);
    const QRect place = view_->placeOf(object.rect);
    // The call takes a centre and margins around it. Half the object's size plus 20 brings the
    // whole object into view with some space: one of 100 by 30 pixels gets margins of 70 and 35.
    scrollArea_->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 20,
                               place.height() / 2 + 20);
    statusLabel_->clear();
    return true;
}

void PrintPreviewWindow::findNext()
{
    findText(findEdit_->text());
}

// Returns the same printer each time, so choices made in the page set-up and print dialogs last
// until openPrepared drops it. The page size is taken from the report's first page, if it has one.
QPrinter& PrintPreviewWindow::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The form's frame is placed on the paper itself, not inside the
        // printer's margins.
        printer_->setFullPage(true);
        if (!report_.pages.empty())
            printer_->setPageSize(QPageSize(report_.pages.front().size, QPageSize::Millimeter));
        printer_->setCollateCopies(false);
        printer_->setDocName(QFileInfo(proposedPdfPath()).completeBaseName());
    }
    return *printer_;
}

// Changes only the shared printer, and so the next printReport; the pages in the preview stay as
// they are.
void PrintPreviewWindow::pageSetup()
{
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
}

void PrintPreviewWindow::printReport()
{
    QPrintDialog dialog(&printer(), this);
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    // Qt's own dialog would propose the home folder joined with the
    // caption for "print to file"; it proposes the form's folder and name.
    if (auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        fileName && printer().outputFileName().isEmpty())
        fileName->setText(QFileInfo(proposedPdfPath()).absoluteFilePath());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The whole report unless the dialog chose otherwise. The printer counts from 1 and
    // renderReport is given indexes from 0, so pages 2 to 4 become 1 to 3.
    int from = 0;
    int to = pageCount() - 1;
    if (printer().printRange() == QPrinter::PageRange) {
        from = printer().fromPage() - 1;
        to = printer().toPage() - 1;
    } else if (printer().printRange() == QPrinter::CurrentPage) {
        from = to = page_;
    }
    runGuarded(this, [&] { report::renderReport(report_, printer(), from, to); });
}

// Keeps the folder only when the title is an absolute path: "/forms/leave.lrm" with ".pdf" gives
// "/forms/leave.pdf", while a bare caption "leave" gives "leave.pdf".
QString PrintPreviewWindow::proposedPath(const QString& suffix) const
{
    const QFileInfo form(title_);
    const QString name = form.completeBaseName() + suffix;
    return form.isAbsolute() ? form.dir().filePath(name) : name;
}

QString PrintPreviewWindow::proposedPdfPath() const
{
    return proposedPath(QStringLiteral(".pdf"));
}

// The caption of a saved form is its file: neither it, its photo nor the
// template may be written over.
std::vector<QString> PrintPreviewWindow::inputFiles() const
{
    std::vector<QString> inputs = formInputs(title_);
    inputs.push_back(findDataFile(kPrintTemplateName));
    return inputs;
}

void PrintPreviewWindow::savePrepared()
{
    const std::vector<QString> inputs = inputFiles();
    const QString path =
        chooseOutputFile(this, kSavePreparedDialog, proposedPath(QStringLiteral(".vrp")),
                         [&](const QString& chosen) { return refusedOutput(chosen, {".vrp"}, inputs); });
    // An empty path means that no file was chosen, and nothing is written.
    if (!path.isEmpty())
        report::savePreparedReport(report_, path);
}

void PrintPreviewWindow::openPrepared()
{
    const QString path = userPrompts().chooseFile(
        this, kOpenPreparedDialog, QDir::isAbsolutePath(title_) ? besideForm(title_, {}) : QString());
    if (path.isEmpty())
        return;
    // Loading finishes before report_ is assigned, so if it throws, the present report and title
    // are still in place.
    report_ = report::loadPreparedReport(path);
    // From here on the proposed names and the files protected from overwriting follow the opened
    // file.
    title_ = path;
    printer_.reset(); // its page size and document name were the former report's
    showReport();
}

void PrintPreviewWindow::turnPage(PageTurn turn)
{
    switch (turn) {
    case PageTurn::First:
        return firstPage();
    case PageTurn::Previous:
        return previousPage();
    case PageTurn::Next:
        return nextPage();
    case PageTurn::Last:
        return lastPage();
    }
}

void PrintPreviewWindow::fitPage(PageFit fit)
{
    switch (fit) {
    case PageFit::ActualSize:
        return setZoom(1);
    case PageFit::Width:
        return setZoom(kFitWidth);
    case PageFit::WholePage:
        return setZoom(kFitPage);
    }
}

// Exact comparison is enough, as setZoom stores its value unchanged. Any factor other than 1
// belongs to no fit.
std::optional<PageFit> PrintPreviewWindow::pageFit() const
{
    if (zoom_ == 1)
        return PageFit::ActualSize;
    if (zoom_ == kFitWidth)
        return PageFit::Width;
    if (zoom_ == kFitPage)
        return PageFit::WholePage;
    return std::nullopt;
}

void PrintPreviewWindow::exportPdf()
{
    const QString preset = proposedPdfPath();
    const std::vector<QString> inputs = inputFiles();
    const QString path = chooseOutputFile(this, kExportPdfDialog, preset, [&](const QString& chosen) {
        return refusedOutput(chosen, {".pdf"}, inputs);
    });
    if (path.isEmpty())
        return;
    // The notice comes after the writing in the same guarded step, so an error thrown by
    // exportPdfTo skips it.
    runGuarded(this, [&] {
        exportPdfTo(path);
        showWrittenNotice(this, QStringLiteral("已导出PDF：%1").arg(displayPath(path)),
                          QFileInfo(path).absolutePath());
    });
}

// Asks nothing and reads the PDF/A switch at the moment of writing, so it can be called with a
// path and no dialog.
void PrintPreviewWindow::exportPdfTo(const QString& path) const
{
    report::saveReportPdf(report_, path,
                          archivePdf_->isChecked() ? report::PdfKind::ArchivePdfA1b : report::PdfKind::Plain);
}

} // namespace velmora

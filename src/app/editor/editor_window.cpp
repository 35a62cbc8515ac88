#include "app/editor/editor_window.h"

#include "app/editor/editor_page.h"
#include "app/editor/page_layout.h"
#include "app/editor/resume_live_check.h"
#include "app/prompts/file_dialogs.h"
#include "app/prompts/program_settings.h"
#include "app/prompts/user_prompts.h"
#include "base/error.h"
#include "base/gbk.h"
#include "document/field_table.h"
#include "document/lrm_file.h"
#include "document/output_check.h"
#include "files/file_path.h"
#include "print/shown_lines.h"

#include <QCloseEvent>
#include <QDate>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace velmora {
namespace {

// Second and later lines of a resume paragraph start 108 points (144 pixels
// at 96 dpi) right of its first line, under the text after the dates.
constexpr int kResumeHangingIndent = 144;
constexpr int kBackPageFirstScroll = 119;
constexpr int kZoomNumerator = 11111111;
constexpr int kZoomDenominator = 10000000;
constexpr int kLargestZoomedWidth = 1000;
constexpr int kSmallestZoomedWidth = 700;

// Widgets hold lines joined by LF; forms by CR LF.
QString toWidgetText(std::string_view text)
{
    QString unicode = gbk::toUnicode(text);
    unicode.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unicode.replace(u'\r', u'\n');
    return unicode;
}

GbkString fromWidgetText(QString text)
{
    text.replace(u'\n', QStringLiteral("\r\n"));
    return gbk::fromUnicode(text);
}

} // namespace

EditorWindow::EditorWindow(QWidget* parent) : QWidget(parent), caption_(QStringLiteral("MDIChild"))
{
    setWindowTitle(caption_);
    textControls_.resize(textFields().size(), nullptr);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->setDocumentMode(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    buildPage(Page::Front);
    buildPage(Page::Back);
    applyHangingIndent();
    connect(resume_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { keepHangingIndent(position, added); });
    resumeLiveCheck_ = new ResumeLiveCheck(*this, *resume_, settings::liveResumeCheck());
    setUnchanged();
}

EditorWindow::~EditorWindow() = default;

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

    auto* panel = new PagePanel(page, nullptr);
    panel->setObjectName(index == 0 ? QStringLiteral("Panel1") : QStringLiteral("Panel2"));
    panel->setGeometry(0, 0, kPageWidth, kPageHeight);
    scrollBoxes_[index] = box;
    panels_[index] = panel;

    const int fontPoints = pixelsToPoints(kPageFontPixels);
    QWidget* previous = nullptr;
    for (const FieldSpec& field : fieldTable()) {
        if (field.page != page)
            continue;
        QWidget* widget = createFieldWidget(field, panel);
        switch (field.kind) {
        case FieldKind::Plain:
            documents_.push_back(static_cast<QPlainTextEdit*>(widget)->document());
            break;
        case FieldKind::Resume:
            resume_ = static_cast<QTextEdit*>(widget);
            documents_.push_back(resume_->document());
            break;
        case FieldKind::Photo:
            photo_ = static_cast<PhotoBox*>(widget);
            photo_->onDoubleClick = [this] { runGuarded(this, [this] { choosePhoto(); }); };
            photo_->onFileDropped = [this](const QString& file) {
                runGuarded(this, [&] { loadPhotoFrom(file); });
            };
            break;
        }
        if (field.kind != FieldKind::Photo) {
            // Each box's undo stack knows whether its text is the saved one.
            connect(documents_.back(), &QTextDocument::modificationChanged, this,
                    &EditorWindow::updateModified);
            textControls_[*textFieldIndex(field.control)] = widget;
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
        if (page == Page::Front) {
            const int points = field.kind == FieldKind::Photo ? 0 : fontPoints;
            frontWidgets_.push_back({widget, widget->geometry(), points, widget->geometry(), points});
        }
    }

    box->setWidget(panel);
    box->catchWheelOf(panel);
    if (page == Page::Front)
        frontPanelRect_ = panel->geometry();
    const QString caption = index == 0 ? QStringLiteral("任免表正面") : QStringLiteral("任免表背面");
    pages_->addTab(sheet, caption);
    pages_->tabBar()->setAccessibleTabName(index, caption);
}

namespace {

QTextBlockFormat hangingIndent()
{
    QTextBlockFormat format;
    format.setLeftMargin(kResumeHangingIndent);
    format.setTextIndent(-kResumeHangingIndent);
    return format;
}

bool hangs(const QTextBlock& block)
{
    return block.blockFormat().leftMargin() == kResumeHangingIndent &&
           block.blockFormat().textIndent() == -kResumeHangingIndent;
}

} // namespace

void EditorWindow::applyHangingIndent()
{
    QTextCursor cursor(resume_->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(hangingIndent());
}

// Every paragraph of the resume hangs, however it was made: typed, pasted,
// or left behind by a deletion that took the indent with it. The indent
// joins the edit that made the paragraph, so that undo takes both back.
void EditorWindow::keepHangingIndent(int position, int added)
{
    QTextDocument* document = resume_->document();
    const QTextBlock last = document->findBlock(position + added);
    QTextCursor cursor(document);
    bool editing = false;
    for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
        if (!hangs(block)) {
            if (!editing)
                cursor.joinPreviousEditBlock();
            editing = true;
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(hangingIndent());
        }
        if (block == last)
            break;
    }
    if (editing)
        cursor.endEditBlock();
}

void EditorWindow::rewriteResume(GbkString (*rewrite)(std::string_view))
{
    const GbkString before = text("MemJianLi");
    const GbkString after = rewrite(before);
    if (after == before)
        return;
    // The inserted lines take the format of the block they go into, so the
    // hanging indent stays.
    QTextCursor cursor(resume_->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(toWidgetText(after));
    cursor.endEditBlock();
}

QWidget* EditorWindow::control(std::string_view name) const
{
    if (const auto index = textFieldIndex(name))
        return textControls_[*index];
    return name == "Image1" ? photo_ : nullptr;
}

QScrollArea* EditorWindow::scrollBox(Page page) const
{
    return scrollBoxes_[page == Page::Front ? 0 : 1];
}

QWidget* EditorWindow::pagePanel(Page page) const
{
    return panels_[page == Page::Front ? 0 : 1];
}

QTextDocument* EditorWindow::textDocument(std::string_view control) const
{
    const auto index = textFieldIndex(control);
    if (!index)
        throw std::invalid_argument("no text control named " + std::string(control));
    QWidget* widget = textControls_[*index];
    return widget == resume_ ? resume_->document() : static_cast<QPlainTextEdit*>(widget)->document();
}

GbkString EditorWindow::text(std::string_view control) const
{
    return fromWidgetText(textDocument(control)->toPlainText());
}

void EditorWindow::setText(std::string_view control, std::string_view text)
{
    QTextDocument* document = textDocument(control);
    const QString unicode = toWidgetText(text);
    // The same text again is no change: the box keeps its undo steps and
    // the form stays unchanged.
    if (document->toPlainText() == unicode)
        return;
    // One step on the box's undo stack, as if typed over the whole text.
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(unicode);
}

const std::optional<Photo>& EditorWindow::photo() const
{
    return photo_->photo();
}

void EditorWindow::setPhoto(std::optional<Photo> photo)
{
    photo_->setPhoto(std::move(photo));
    photoChanged_ = true;
    updateModified();
}

void EditorWindow::setCaption(const QString& caption)
{
    caption_ = caption;
    updateWindowTitle();
}

void EditorWindow::updateWindowTitle()
{
    // The caption with a change marker while the form has unsaved changes;
    // a file name that is not UTF-8 is shown as messages show it.
    const QString shown = displayPath(caption_);
    setWindowTitle(modified_ ? shown + QStringLiteral(" *") : shown);
}

void EditorWindow::focusControl(std::string_view name)
{
    if (QWidget* widget = control(name))
        widget->setFocus();
}

void EditorWindow::updateModified()
{
    const bool modified = photoChanged_ || std::ranges::any_of(documents_, &QTextDocument::isModified);
    if (modified_ == modified)
        return;
    modified_ = modified;
    updateWindowTitle();
}

void EditorWindow::setUnchanged()
{
    // An unmodified document would keep its former clean step: marking it
    // changed first makes the present step the clean one.
    for (QTextDocument* document : documents_) {
        document->setModified(true);
        document->setModified(false);
    }
    photoChanged_ = false;
    updateModified();
}

void EditorWindow::openDocument(const QString& path)
{
    state.todayText = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    QString loadWarning;
    if (path.isEmpty()) {
        setCaption(QStringLiteral("新任免表"));
        state.editMode = EditMode::Add;
    } else {
        setCaption(path);
        try {
            loadWarning = lrmLoadWarning(loadLrmFile(*this, path));
        } catch (const DamagedFileError& error) {
            // What the reading filled in is what the file held, not an edit.
            // The window shows maximised as any other, not at its design
            // size among maximised ones.
            showStarted();
            throw Error(damagedFileMessage(path, error).toStdString());
        }
        state.editMode = EditMode::Edit;
        state.fileName = path;
        fileOnDisk_ = fileStatus(path);
    }
    showStarted();
    if (!loadWarning.isEmpty())
        userPrompts().showMessage(this, loadWarning);
}

void EditorWindow::showStarted()
{
    QScrollArea* front = scrollBox(Page::Front);
    front->horizontalScrollBar()->setValue(0);
    front->verticalScrollBar()->setValue(0);
    front->horizontalScrollBar()->setSingleStep(1);
    front->verticalScrollBar()->setSingleStep(1);
    if (auto* subWindow = qobject_cast<QMdiSubWindow*>(parentWidget()))
        subWindow->showMaximized();
    else
        showMaximized();
    // What the form was started with is no edit, and undo does not go back
    // behind it.
    for (QTextDocument* document : documents_)
        document->clearUndoRedoStacks();
    setUnchanged();
}

QString EditorWindow::chooseSavePath()
{
    // "另存为" proposes the form's own file, in its folder.
    return chooseOutputFile(this, dialogs::SaveLRMDialog, state.fileName,
                            [](const QString& path) { return refusedFormOutput(path, {}); });
}

bool EditorWindow::mayOverwriteFile()
{
    if (state.editMode != EditMode::Edit)
        return true;
    const FileStatus now = fileStatus(state.fileName);
    if (!now.exists() || now.unchangedAs(fileOnDisk_))
        return true;
    const QString question =
        QStringLiteral("文件已被其他程序修改……\n%1\n自本窗口读入或上次保存以来，它已被其他程序或窗口改过。"
                       "要用本窗口中的内容覆盖这些修改吗？")
            .arg(displayPath(state.fileName));
    return userPrompts().ask(this, question, {QStringLiteral("覆盖"), QStringLiteral("取消")}) == 0;
}

bool EditorWindow::saveLrm()
{
    if (state.editMode == EditMode::None) {
        // The file did not load completely: writing this window over it would
        // lose what the reader could not show. Another name is safe.
        const int answer = userPrompts().ask(
            this, QStringLiteral("这份任免表没有完整读入，不能保存到原来的文件。要另存为其他文件吗？"),
            {QStringLiteral("另存为"), QStringLiteral("取消")});
        return answer == 0 && saveLrmAs();
    }
    if (!mayOverwriteFile())
        return false;
    const SaveResult result = velmora::saveLrm(*this, [this] { return chooseSavePath(); });
    return finishSave(result.written, result.report);
}

bool EditorWindow::saveLrmAs()
{
    const SaveResult result = velmora::saveLrmAs(*this, [this] { return chooseSavePath(); });
    return finishSave(result.written, result.report);
}

bool EditorWindow::finishSave(bool written, const LrmWriteReport& report)
{
    if (!written)
        return false;
    fileOnDisk_ = fileStatus(state.fileName);
    settings::addRecentFile(state.fileName);
    setUnchanged();
    if (const QString notes = lrmSaveNotes(report); !notes.isEmpty())
        userPrompts().showMessage(this, notes);
    return true;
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
    // The zoom steps from the designed size that zoomInPage and zoomOutPage
    // allow, largest first; each rounds as those do.
    const QRect design(0, 0, kPageWidth, kPageHeight);
    std::vector<std::pair<int, QSize>> steps{{0, design.size()}};
    for (QRect page = design; page.width() < kLargestZoomedWidth;) {
        page = scaled(page, kZoomNumerator, kZoomDenominator);
        steps.insert(steps.begin(), {steps.front().first + 1, page.size()});
    }
    for (QRect page = design; page.width() > kSmallestZoomedWidth;) {
        page = scaled(page, kZoomDenominator, kZoomNumerator);
        steps.push_back({steps.back().first - 1, page.size()});
    }

    int chosen = 0;
    if (fit != PageFit::ActualSize) {
        QScrollArea* box = scrollBox(Page::Front);
        const QSize room = box->maximumViewportSize();
        const int scrollBar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
        chosen = steps.back().first;
        for (const auto& [step, size] : steps) {
            const bool fits = fit == PageFit::Width
                                  ? size.width() <= room.width() - scrollBar
                                  : size.width() <= room.width() && size.height() <= room.height();
            if (fits) {
                chosen = step;
                break;
            }
        }
    }

    frontPanelRect_ = design;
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

void EditorWindow::choosePhoto()
{
    const QString path =
        userPrompts().chooseFile(this, dialogs::OpenPictureDialog, besideForm(state.fileName, {}));
    if (!path.isEmpty())
        loadPhotoFrom(path);
}

void EditorWindow::loadPhotoFrom(const QString& path)
{
    try {
        setPhoto(loadPhotoFile(path));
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

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

bool EditorWindow::maybeSave()
{
    if (!modified_)
        return true;
    const int answer =
        userPrompts().ask(this, QStringLiteral("“%1”已经修改，要保存吗？").arg(caption_),
                          {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")});
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    bool saved = false;
    runGuarded(this, [&] { saved = saveLrm(); });
    return saved;
}

} // namespace velmora

#pragma once

#include "app/shared/forms_view.h"
#include "app/shared/page_view.h"
#include "document/field_table.h"
#include "picture/photo_image.h"

#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTextDocument;
class QTextEdit;

namespace velmora {

class FieldBoxStandIn;
class FormDocument;
class PagePanel;
class PhotoBox;
class PageScrollBox;
class ResumeCheckMarks;
class ResumeLiveCheck;
class ReviewMarks;

namespace review {
class ReviewLiveCheck;
}

/// The editor window: a view of one form document, drawn as the paper
/// form's front and back page. Its boxes show the document's texts and its
/// photo box the document's photo; its caption follows the document's, with
/// the change marker while the document is modified.
class EditorWindow : public QWidget, public PageView, public FormsView {
    Q_OBJECT

public:
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;

    /// The form this window shows.
    FormDocument* document() const { return document_; }

    /// Starts the window's document: a blank form "新任免表" for an empty
    /// path, otherwise the LRM file at `path`. A damaged file throws after
    /// filling what it could; the document then keeps EditMode empty.
    void openDocument(const QString& path);

    /// "保存" and "另存为" of the document (form_saving.h): true when the
    /// form was written.
    bool saveLrm();
    bool saveLrmAs();

    /// Zoom of the front page, in steps of a ninth, between 700 and 1000
    /// pixels of page width.
    void zoomInPage();
    void zoomOutPage();

    /// The front page (首页, 上一页) or the back page (下一页, 尾页).
    void turnPage(PageTurn turn) override;
    /// The front page at its designed size, or at the largest zoom step
    /// whose width, or whole page, fits into the window.
    void fitPage(PageFit fit) override;
    std::optional<PageFit> pageFit() const override { return pageFit_; }
    void zoomIn() override { zoomInPage(); }
    void zoomOut() override { zoomOutPage(); }
    /// Of the front page; its zoom steps lie between these limits.
    int zoomPercent() const override;
    std::pair<int, int> zoomLimits() const override;
    void zoomTo(int percent) override;
    /// The front page (0) and the back page (1).
    int pageCount() const override { return 2; }
    int currentPage() const override;
    void showPage(int page) override;

    // FormsView: the commands on this window's form, with the questions and
    // messages they show over the main window.
    void checkResumes() override;
    /// "审核全表" of the form: its report beside the window.
    void reviewForms() override;
    void exportToWord() override;
    /// The template filled with the form, its resume styled for the lines
    /// its box shows.
    std::optional<report::Report> preparePrint() override;
    QString printCaption() const override;

    /// "选择照片…": lets the user pick a picture file for the photo.
    void choosePhoto();
    /// "删除照片": one undo step of the photo, nothing without one.
    void removePhoto();
    /// The photo from a picture file; one that cannot be read throws and
    /// leaves the former photo.
    void loadPhotoFrom(const QString& path);
    /// The same, the picture framed first in the photo dialog, which may
    /// also remove the photo or leave it as it was.
    void framePhotoFrom(const QString& path);

    /// Lines the resume box shows at its width: wrapped lines count one each,
    /// an empty last line does not.
    int resumeVisualLineCount() const;

    /// The widget of a control of the field table, or nullptr; the back
    /// page's are built when first asked for, and so are the front page's
    /// that its first paint showed by stand-ins, if not built since.
    QWidget* control(std::string_view name);
    /// The widget of a control when it has been built, or nullptr.
    QWidget* builtControl(std::string_view name) const;
    QTextEdit* resumeBox() const { return resume_; }
    ResumeLiveCheck* resumeLiveCheck() const { return resumeLiveCheck_; }
    ResumeCheckMarks* resumeCheckMarks() const { return resumeCheckMarks_; }
    review::ReviewLiveCheck* reviewLiveCheck() const { return reviewLiveCheck_; }
    QTabWidget* pages() const { return pages_; }
    QScrollArea* scrollBox(Page page);
    QWidget* pagePanel(Page page);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static PictureFile readPictureFile(const QString& path);
    void addPhotoActions();
    void undoPhoto();
    void redoPhoto();
    struct ZoomedWidget {
        QWidget* widget;
        QRect rect;
        int fontPoints; // 0: the widget shows no text
        QRect designRect;
        int designPoints;
    };

    void buildPage(Page page);
    void buildFields(Page page);
    QWidget* buildField(const FieldSpec& field, PagePanel* panel);
    void buildBackPage();
    /// The front page's boxes that are drawn by a stand-in: built right after
    /// the page's first paint, before any input, or when asked for.
    void buildPendingBoxes();
    void drawPendingBoxes(QPainter& painter);
    /// Scales the front page's places and font sizes; applyFrontPageZoom
    /// shows them.
    void scaleFrontPage(int numerator, int denominator);
    void applyFrontPageZoom();
    /// Front page at its start (PageScrollBox::showStart), maximised; what
    /// the form was started with is no edit.
    void showStarted();
    void updateWindowTitle();

    QTabWidget* pages_ = nullptr;
    PageScrollBox* scrollBoxes_[2] = {};
    PagePanel* panels_[2] = {};
    std::vector<QWidget*> textControls_; // by textFieldIndex()
    QTextEdit* resume_ = nullptr;
    ResumeLiveCheck* resumeLiveCheck_ = nullptr;
    ResumeCheckMarks* resumeCheckMarks_ = nullptr;
    review::ReviewLiveCheck* reviewLiveCheck_ = nullptr;
    ReviewMarks* reviewMarks_ = nullptr;
    PhotoBox* photo_ = nullptr;
    std::vector<const FieldSpec*> pendingFields_; // their boxes not built yet
    std::unique_ptr<FieldBoxStandIn> standIn_;    // while there are any
    QObject* buildBeforeInput_ = nullptr;
    bool pendingBuildPosted_ = false;
    QRect frontPanelRect_;
    std::vector<ZoomedWidget> frontWidgets_;
    std::optional<PageFit> pageFit_ = PageFit::ActualSize; // of the front page
    FormDocument* document_ = nullptr;
};

} // namespace velmora

#pragma once

#include "app/main/page_view.h"
#include "document/field_table.h"
#include "document/form.h"
#include "files/file_system.h"

#include <QWidget>

#include <vector>

class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTextDocument;
class QTextEdit;

namespace velmora {

class PagePanel;
class PhotoBox;
class PageScrollBox;
class ResumeLiveCheck;
struct LrmWriteReport;

/// The editor window: one form drawn as the paper form's front and back
/// page. Its edit boxes are the only store of the form's texts; it offers
/// them to every operation through the Form interface.
class EditorWindow : public QWidget, public Form, public PageView {
    Q_OBJECT

public:
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Form
    GbkString text(std::string_view control) const override;
    void setText(std::string_view control, std::string_view text) override;
    const std::optional<Photo>& photo() const override;
    void setPhoto(std::optional<Photo> photo) override;
    QString caption() const override { return caption_; }
    void setCaption(const QString& caption) override;
    void focusControl(std::string_view control) override;

    /// Starts the window: a blank form "新任免表" for an empty path,
    /// otherwise the LRM file at `path`. A damaged file throws after filling
    /// what it could; the window then keeps EditMode empty.
    void openDocument(const QString& path);

    /// "保存" and "另存为": true when the form was written.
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

    /// Lets the user pick a picture file for the photo.
    void choosePhoto();
    /// The photo from a picture file; one that cannot be read throws and
    /// leaves the former photo.
    void loadPhotoFrom(const QString& path);

    /// True while the form has changes that were not saved.
    bool isModified() const { return modified_; }

    /// Lines the resume box shows at its width: wrapped lines count one each,
    /// an empty last line does not.
    int resumeVisualLineCount() const;

    /// Replaces the resume by `rewrite` of it as one edit, so that one undo
    /// brings the former text back; nothing when it stays the same.
    void rewriteResume(GbkString (*rewrite)(std::string_view));

    /// The widget of a control of the field table, or nullptr.
    QWidget* control(std::string_view name) const;
    QTextEdit* resumeBox() const { return resume_; }
    ResumeLiveCheck* resumeLiveCheck() const { return resumeLiveCheck_; }
    QTabWidget* pages() const { return pages_; }
    QScrollArea* scrollBox(Page page) const;
    QWidget* pagePanel(Page page) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct ZoomedWidget {
        QWidget* widget;
        QRect rect;
        int fontPoints; // 0: the widget shows no text
        QRect designRect;
        int designPoints;
    };

    void buildPage(Page page);
    /// Scales the front page's places and font sizes; applyFrontPageZoom
    /// shows them.
    void scaleFrontPage(int numerator, int denominator);
    void applyFrontPageZoom();
    /// The document of the text box named `control`; throws for no such box.
    QTextDocument* textDocument(std::string_view control) const;
    void applyHangingIndent();
    void keepHangingIndent(int position, int added);
    /// Front page at its top-left corner, maximised, unchanged.
    void showStarted();
    /// The form is changed while a box is not at its saved text or the
    /// photo was replaced.
    void updateModified();
    void setUnchanged();
    void updateWindowTitle();
    bool finishSave(bool written, const LrmWriteReport& report);
    /// False when the form's file changed on disk since this window read or
    /// saved it and the user does not want it overwritten.
    bool mayOverwriteFile();
    /// Asks whether to save a changed form; false keeps the window open.
    bool maybeSave();
    QString chooseSavePath();

    QTabWidget* pages_ = nullptr;
    PageScrollBox* scrollBoxes_[2] = {};
    PagePanel* panels_[2] = {};
    std::vector<QWidget*> textControls_; // by textFieldIndex()
    QTextEdit* resume_ = nullptr;
    ResumeLiveCheck* resumeLiveCheck_ = nullptr;
    PhotoBox* photo_ = nullptr;
    QRect frontPanelRect_;
    std::vector<ZoomedWidget> frontWidgets_;
    std::optional<PageFit> pageFit_ = PageFit::ActualSize; // of the front page
    QString caption_;
    std::vector<QTextDocument*> documents_; // of every text box
    bool photoChanged_ = false;
    bool modified_ = false;
    FileStatus fileOnDisk_; // FileName as this window last read or wrote it
};

} // namespace velmora

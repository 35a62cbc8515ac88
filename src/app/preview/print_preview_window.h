#pragma once

#include "app/shared/page_view.h"
#include "print/report_search.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace velmora {

class ReportPageView;

/// The print preview: a child window of the main window's client area,
/// beside the editor windows, showing a filled report one page at a time.
/// It offers zoom, page navigation, page set-up, printing through the
/// system's print dialog, export to PDF, finding a text, and closing.
class PrintPreviewWindow : public QWidget, public PageView {
    Q_OBJECT

public:
    /// `title` names the form (the editor window's caption).
    PrintPreviewWindow(report::Report report, const QString& title, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    int pageCount() const override { return int(report_.pages.size()); }
    int currentPage() const override { return page_; } ///< from 0

    void showPage(int page) override;
    void firstPage() { showPage(0); }
    void previousPage() { showPage(page_ - 1); }
    void nextPage() { showPage(page_ + 1); }
    void lastPage() { showPage(pageCount() - 1); }

    void turnPage(PageTurn turn) override;
    /// 100 %, the page's width, or the whole page.
    void fitPage(PageFit fit) override;
    std::optional<PageFit> pageFit() const override;
    /// From one zoom of the zoom box to the next.
    void zoomIn() override;
    void zoomOut() override;
    int zoomPercent() const override;
    std::pair<int, int> zoomLimits() const override;
    void zoomTo(int percent) override { setZoom(percent / 100.0); }

    /// The forms the report holds, each with its first page, as 显示书签
    /// lists them beside the pages: the report's parts, or the one form the
    /// title names.
    using Bookmark = report::ReportPart;
    const std::vector<Bookmark>& bookmarks() const { return bookmarks_; }
    void setBookmarks(std::vector<Bookmark> bookmarks);
    /// The list of the forms beside the pages, shown or hidden.
    void setBookmarksVisible(bool visible);
    bool bookmarksVisible() const;

    /// Zoom as a factor of the true size; 0 fits the page's width, -1 the
    /// whole page into the window. A factor that the zoom box does not list
    /// joins it.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    /// Finds `text` in the pages' texts, spaces not counting, from the
    /// object after the last hit on; shows its page and marks it. False
    /// when nothing holds it.
    bool findText(const QString& text);

    /// The system's page set-up dialog, for the printer used by printReport.
    void pageSetup();
    /// The system's print dialog, then the pages on the chosen printer.
    void printReport();
    /// Where a PDF of the form is proposed: the form's folder and name with
    /// ".pdf", or the name alone for a form without file.
    QString proposedPdfPath() const;
    /// "保存": the prepared report into a file of the report layer's format,
    /// to be opened and printed later without its form.
    void savePrepared();
    /// "打开": shows a prepared report from such a file instead.
    void openPrepared();
    /// Asks for a file name, then writes the pages as PDF.
    void exportPdf();
    /// Writes the pages as PDF to `path`, in PDF/A-1b when "PDF/A存档" is
    /// on, with the report's metadata; throws velmora::Error.
    void exportPdfTo(const QString& path) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPrinter& printer();
    QString proposedPath(const QString& suffix) const;
    /// The files a report written from here must not replace.
    std::vector<QString> inputFiles() const;
    void showReport();
    void updatePageControls();
    void applyZoom();
    void findNext();
    /// The zoom shown, as a factor of the true size, for the fits too.
    double shownZoom() const;
    double dotsPerMm() const;

    report::Report report_;
    QString title_;
    std::unique_ptr<QPrinter> printer_; // made on first use: asking the system for printers takes time
    int page_ = 0;
    double zoom_ = 1;
    std::optional<report::ReportPlace> found_; // the last hit of findText
    std::vector<Bookmark> bookmarks_;

    ReportPageView* view_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    QListWidget* bookmarkList_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QAction* firstAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* lastAction_ = nullptr;
    QAction* archivePdf_ = nullptr;
};

} // namespace velmora

#include "batch/roster_xlsx.h"

#include "base/error.h"
#include "files/atomic_save.h"
#include "files/file_path.h"
#include "files/file_system.h"
#include "files/scratch_file.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

constexpr lxw_row_t kTitleRow = 0;
constexpr lxw_row_t kTopHeadRow = 1;
constexpr lxw_row_t kSubheadRow = 2;
constexpr lxw_row_t kFirstDataRow = 3;
constexpr uint8_t kPaperA4 = 9;
constexpr char kFontName[] = "宋体";
constexpr double kFontSize = 10.5;
// Column widths in Excel's units (the width of a digit): a Chinese
// character is about two of them.
constexpr double kWideCharWidth = 2.1;
constexpr double kNarrowCharWidth = 1.1;
constexpr double kCellPadding = 2;
constexpr double kMaxColumnWidth = 48;

double displayWidth(const QString& text)
{
    double widest = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        double width = 0;
        for (QChar c : line)
            width += c.unicode() < 0x1100 ? kNarrowCharWidth : kWideCharWidth;
        widest = std::max(widest, width);
    }
    return widest;
}

class XlsxRosterWriter final : public RosterWriter {
public:
    XlsxRosterWriter(const QString& path, const RosterOptions& options)
        : path_(path), options_(options), heads_(rosterHeads(options)),
          widths_(std::size_t(rosterColumnCount(options)), 0)
    {
        lxw_workbook_options workbookOptions{};
        workbookOptions.constant_memory = LXW_TRUE;
        workbook_ = workbook_new_opt(nativePath(scratch_.path()).constData(), &workbookOptions);
        if (!workbook_)
            fail(QStringLiteral("无法创建工作簿"));
        sheet_ = workbook_add_worksheet(workbook_, "花名册");
        makeFormats();
        writeHead();
        setUpPage();
    }

    ~XlsxRosterWriter() override
    {
        if (workbook_)
            lxw_workbook_free(workbook_);
    }

    void addRow(const FormRecord& record) override
    {
        const QStringList cells = rosterCells(record, ++rows_, options_);
        const lxw_row_t row = kFirstDataRow + lxw_row_t(rows_ - 1);
        for (int column = 0; column < cells.size(); ++column) {
            const QString& text = cells[column];
            const lxw_error written =
                isRosterNumber(text, column)
                    ? worksheet_write_number(sheet_, row, lxw_col_t(column), text.toDouble(), body_)
                    : worksheet_write_string(sheet_, row, lxw_col_t(column), text.toUtf8().constData(),
                                             body_);
            // A value that cannot be stored (past the sheet's last row) is
            // never dropped in silence.
            if (written != LXW_NO_ERROR)
                fail(QString::fromUtf8(lxw_strerror(written)));
            widen(column, text);
        }
    }

    void finish() override
    {
        for (std::size_t column = 0; column < widths_.size(); ++column)
            worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column),
                                 std::min(kMaxColumnWidth, std::ceil(widths_[column] + kCellPadding)),
                                 nullptr);
        lxw_workbook* workbook = std::exchange(workbook_, nullptr);
        errno = 0;
        if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR) {
            const int reason = errno; // the scratch file's, when it could not be written
            throw WriteError(
                QStringLiteral("无法写入 %1：%2%3")
                    .arg(displayPath(path_), QString::fromUtf8(lxw_strerror(error)),
                         reason ? QStringLiteral("（%1）").arg(systemErrorText(reason)) : QString())
                    .toStdString());
        }

        AtomicFileWriter out(path_);
        scratch_.copyTo(out.device()); // a failed write is told by commit()
        out.commit();
    }

private:
    [[noreturn]] void fail(const QString& reason) const
    {
        throw Error(QStringLiteral("无法写入 %1：%2").arg(displayPath(path_), reason).toStdString());
    }

    lxw_format* newFormat(bool bold, double size, bool border)
    {
        lxw_format* format = workbook_add_format(workbook_);
        format_set_font_name(format, kFontName);
        format_set_font_size(format, size);
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(format);
        if (bold)
            format_set_bold(format);
        if (border)
            format_set_border(format, LXW_BORDER_THIN);
        return format;
    }

    void makeFormats()
    {
        title_ = newFormat(true, 18, false);
        format_set_align(title_, LXW_ALIGN_CENTER);
        head_ = newFormat(true, kFontSize, true);
        format_set_align(head_, LXW_ALIGN_CENTER);
        body_ = newFormat(false, kFontSize, true);
    }

    void widen(int column, const QString& text)
    {
        widths_[std::size_t(column)] = std::max(widths_[std::size_t(column)], displayWidth(text));
    }

    // Rows go out in order (constant memory): each head row is written
    // whole before the next one starts. A head without subheads spans both
    // head rows.
    void writeHead()
    {
        const lxw_col_t last = lxw_col_t(widths_.size() - 1);
        worksheet_set_row(sheet_, kTitleRow, 30, nullptr);
        worksheet_merge_range(sheet_, kTitleRow, 0, kTitleRow, last, kRosterTitle.toUtf8().constData(),
                              title_);

        struct Span {
            lxw_col_t first;
            lxw_col_t last;
            const RosterHead* head;
        };
        std::vector<Span> spans;
        lxw_col_t column = 0;
        for (const RosterHead& head : heads_) {
            const lxw_col_t width = lxw_col_t(std::max<qsizetype>(1, head.subheads.size()));
            spans.push_back({column, lxw_col_t(column + width - 1), &head});
            column += width;
        }
        for (const Span& span : spans) {
            const QByteArray text = span.head->text.toUtf8();
            if (span.first == span.last)
                worksheet_write_string(sheet_, kTopHeadRow, span.first, text.constData(), head_);
            else
                worksheet_merge_range(sheet_, kTopHeadRow, span.first, kTopHeadRow, span.last,
                                      text.constData(), head_);
            if (span.head->subheads.isEmpty())
                widen(int(span.first), span.head->text);
        }
        for (const Span& span : spans) {
            if (span.head->subheads.isEmpty()) {
                worksheet_merge_range(sheet_, kTopHeadRow, span.first, kSubheadRow, span.first,
                                      span.head->text.toUtf8().constData(), head_);
                continue;
            }
            for (lxw_col_t c = span.first; c <= span.last; ++c) {
                const QString& subhead = span.head->subheads[qsizetype(c - span.first)];
                worksheet_write_string(sheet_, kSubheadRow, c, subhead.toUtf8().constData(), head_);
                widen(int(c), subhead);
            }
        }
    }

    void setUpPage()
    {
        worksheet_freeze_panes(sheet_, kFirstDataRow, 0);
        worksheet_repeat_rows(sheet_, kTopHeadRow, kSubheadRow);
        worksheet_set_landscape(sheet_);
        worksheet_set_paper(sheet_, kPaperA4);
        worksheet_fit_to_pages(sheet_, 1, 0);
        worksheet_center_horizontally(sheet_);
    }

    QString path_;
    RosterOptions options_;
    std::vector<RosterHead> heads_;
    ScratchFile scratch_; // the workbook before it is whole
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* title_ = nullptr;
    lxw_format* head_ = nullptr;
    lxw_format* body_ = nullptr;
    std::vector<double> widths_;
    int rows_ = 0;
};

} // namespace

std::unique_ptr<RosterWriter> createXlsxRosterWriter(const QString& path, const RosterOptions& options)
{
    return std::make_unique<XlsxRosterWriter>(path, options);
}

} // namespace velmora

#pragma once

#include "batch/form_record.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velmora {

/// The title row of a roster.
inline const QString kRosterTitle = QStringLiteral("干部花名册");

/// One head of the roster: a column of its own, or a group over the
/// columns of its `subheads` (全日制教育 over 学历 and 学位).
struct RosterHead {
    QString text;
    QStringList subheads;
};

/// What a roster holds beside the columns every roster has.
struct RosterOptions {
    /// A last column "审核": what the review of the whole form found (the
    /// records must have been read with their checks).
    bool withReview = false;
};

/// The roster's heads, left to right: 序号, 姓名, 性别, 民族, 出生年月, 年龄,
/// 籍贯, 入党时间, 参加工作时间, 全日制教育 (学历, 学位), 毕业院校系及专业,
/// 在职教育 (学历, 学位), 毕业院校系及专业, 专业技术职务, 现任职务, 拟任职务,
/// 拟免职务, and 审核 when the options ask for it.
std::vector<RosterHead> rosterHeads(const RosterOptions& options = {});

/// The number of the roster's columns: its heads' subheads counted one each.
int rosterColumnCount(const RosterOptions& options = {});

/// Whether a cell goes out as a number: a whole number in a column of
/// numbers (序号 and 年龄). Every other cell is text.
bool isRosterNumber(const QString& text, int column);

/// The roster's cells of one readable form, a text per column (the
/// subheads' columns one each), `number` being its 序号.
QStringList rosterCells(const FormRecord& record, int number, const RosterOptions& options = {});

/// Rows of consecutive readable forms made ready for RosterWriter::addRows.
struct RosterRows {
    int firstNumber = 0; ///< the 序号 of the first row
    int count = 0;
    std::string bytes;          ///< the rows as the writer's kind stores them (.xlsx: deflated)
    std::uint32_t crc = 0;      ///< .xlsx: of the rows' XML
    std::uint64_t size = 0;     ///< .xlsx: its length
    std::vector<double> widths; ///< .xlsx: the widest text of each column
};

/// Writes a roster rows after rows, so that a roster of any length holds
/// only the rows in hand in memory: `.xlsx` (title row, two head rows, the
/// head frozen, columns fitted to their texts, A4 landscape fitted to the
/// page width) or `.csv` (UTF-8 with a byte-order mark, CR LF, the same
/// rows). The rows may be made on any thread (makeRows) and are added in
/// order. The file appears only when finish() succeeds; a writer destroyed
/// before leaves nothing behind.
class RosterWriter {
public:
    virtual ~RosterWriter() = default;

    /// A writer for `path`, its kind chosen by the extension (".xlsx" or
    /// ".csv", any letter case). Throws velmora::Error for another extension
    /// or when the file cannot be started.
    static std::unique_ptr<RosterWriter> create(const QString& path, const RosterOptions& options = {});

    /// True when `path` has an extension that create() takes.
    static bool isRosterPath(const QString& path);

    /// The rows of readable forms, numbered from `firstNumber`. Safe to
    /// call from several threads at once. Throws velmora::Error for rows
    /// that the file cannot hold (past the sheet's last row, a text longer
    /// than a cell holds).
    virtual RosterRows makeRows(std::span<const FormRecord> records, int firstNumber) const = 0;

    /// Adds the rows of `records` as the next rows; `rows` made for other
    /// numbers than the next (or for other records) are made again here.
    void addRows(std::span<const FormRecord> records, RosterRows rows);

    /// Adds the row of a readable form; rows are numbered from 1 in the
    /// order they are added.
    void addRow(const FormRecord& record);

    /// How many rows were added.
    int rowCount() const { return rows_; }

    /// Completes the file. Throws velmora::Error.
    virtual void finish() = 0;

protected:
    /// Stores rows made for the next numbers.
    virtual void writeRows(const RosterRows& rows) = 0;

private:
    int rows_ = 0;
};

/// Adds the rows of `count` forms to `writer` in their order, on worker
/// threads (`threads`, 0: one per core): `read(i)` reads form i there, and
/// the rows of the forms a worker reads are made there too. `handed` sees
/// every record on the calling thread in order, readable or not (an
/// unreadable form gets no row). Throws what `read` or the writer throws.
void addRosterRows(RosterWriter& writer, std::size_t count,
                   const std::function<FormRecord(std::size_t)>& read,
                   const std::function<void(const FormRecord&)>& handed, unsigned threads = 0);

} // namespace velmora

#pragma once

#include "batch/form_record.h"

#include <QString>
#include <QStringList>

#include <memory>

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

/// Writes a roster row by row, so that a roster of any length holds only
/// its current row in memory: `.xlsx` (title row, two head rows, the head
/// frozen, columns fitted to their texts, A4 landscape fitted to the page
/// width) or `.csv` (UTF-8 with a byte-order mark, CR LF, the same rows).
/// The file appears only when finish() succeeds; a writer destroyed before
/// leaves nothing behind.
class RosterWriter {
public:
    virtual ~RosterWriter() = default;

    /// A writer for `path`, its kind chosen by the extension (".xlsx" or
    /// ".csv", any letter case). Throws velmora::Error for another extension
    /// or when the file cannot be started.
    static std::unique_ptr<RosterWriter> create(const QString& path, const RosterOptions& options = {});

    /// True when `path` has an extension that create() takes.
    static bool isRosterPath(const QString& path);

    /// Adds the row of a readable form; rows are numbered from 1 in the
    /// order they are added.
    virtual void addRow(const FormRecord& record) = 0;

    /// Completes the file. Throws velmora::Error.
    virtual void finish() = 0;
};

} // namespace velmora

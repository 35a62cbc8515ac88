#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string_view>

namespace velmora {

/// What the folder view and the roster show of one form, read from its LRM
/// file without its photo. Texts are as the form prints them: dates in
/// "1970.05" style, the age computed as printing computes it, lines joined
/// by "\n".
struct FormRecord {
    QString path;       ///< the LRM file, as it was given
    QString label;      ///< what the 文件 column shows; the file's name unless the caller sets another
    QDateTime modified; ///< the LRM file's last change; invalid when unknown

    /// Why the form could not be read; when set, only the three members
    /// above are filled.
    std::optional<QString> error;

    QString name, sex, ethnicity, birthMonth, age, nativePlace, joinedParty, startedWork;
    QString fullTimeEducation, fullTimeDegree, fullTimeSchools;
    QString inServiceEducation, inServiceDegree, inServiceSchools;
    QString technicalPost, currentPost, proposedPost, removedPost;

    /// How many faults the resume checker found; -1 when it did not run.
    int resumeFaults = -1;

    /// "通过", "N 处问题" or "无法读取：原因"; empty when the resume was not checked.
    QString resumeCheckText() const;

    /// What the review of the whole form (审核全表) found; -1 when it did not run.
    int reviewErrors = -1;
    int reviewReminders = -1;

    /// "通过" or "2 处错误，3 处提醒"; empty when the form was not reviewed.
    QString reviewText() const;
};

/// Reads one form's record. Never throws: a form that cannot be read, or
/// whose record is damaged, gives a record with `error` set. With
/// `withChecks` the resume checker and the review run on it too (the review
/// reckoning from today where the form names no date). Safe to call from
/// several threads at once.
FormRecord readFormRecord(const QString& path, bool withChecks = true);

/// The columns of the folder view, in order: 序号, 姓名, 性别, 出生年月, 年龄,
/// 民族, 籍贯, 现任职务, 拟任职务, 拟免职务, 简历检查, 审核, 修改时间, 文件.
enum class SummaryColumn {
    Number,
    Name,
    Sex,
    BirthMonth,
    Age,
    Ethnicity,
    NativePlace,
    CurrentPost,
    ProposedPost,
    RemovedPost,
    ResumeCheck,
    Review,
    Modified,
    File,
};

/// One column of the folder view.
struct SummaryColumnSpec {
    SummaryColumn column;
    std::string_view head; ///< UTF-8
    /// How many characters wide the texts it holds most often are; the view
    /// sizes the column by it.
    int typicalCharacters;
    /// The text of the column's cell for a form; `number` is the row's 序号
    /// (from 1).
    QString (*text)(const FormRecord& record, int number);
};

/// The folder view's columns in SummaryColumn order, one row each.
std::span<const SummaryColumnSpec> summaryColumns();
inline constexpr int kSummaryColumnCount = int(SummaryColumn::File) + 1;

/// The head of a column.
QString summaryColumnHead(SummaryColumn column);

/// The text of one cell of the folder view: `number` is the row's 序号
/// (from 1). An unreadable form shows its 序号, 简历检查, 修改时间 and 文件 only.
QString summaryText(const FormRecord& record, SummaryColumn column, int number);

} // namespace velmora

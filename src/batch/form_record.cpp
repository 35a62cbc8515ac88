/*
 * Reads the texts of one form into a flat record and turns such records into the cells of a table.
 * readFormRecord loads the form, has fillFields copy its controls and, when asked, adds the counts
 * of the two checks; a standard exception at any of these steps ends as a record that carries the
 * error's text instead. The table is one constant array whose rows tie a column to its head, its
 * width and the function that makes its cell. summaryColumnHead and summaryText index that array
 * by the enum's value, without a search, so the array's order is part of the contract.
 */
#include "batch/form_record.h"

#include "base/text_helpers.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "document/printed_cells.h"
#include "files/file_system.h"
#include "resume/resume_checker.h"
#include "review/form_review.h"

#include <QFileInfo>

#include <exception>

namespace velmora {

namespace {

// Cells use a lone "\n" between lines, so "a\r\nb" from the form becomes "a\nb".
QString cellText(std::string_view gbkText)
{
    QString text = gbk::toUnicode(gbkText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The dots go first, so "1970.05" and "197005" reach formatYearMonth as the same digits.
QString dateText(std::string_view gbkText)
{
    return cellText(formatYearMonth(deleteAll(gbkText, '.')));
}

// Copies the controls into an empty record. Education and degree are trimmed of their padding; the
// names, posts and other plain texts keep theirs.
void fillFields(FormRecord& record, const Form& form)
{
    const auto text = [&form](std::string_view control) { return cellText(form.text(control)); };
    record.name = text("MemXingMing");
    record.sex = text("MemXingBie");
    record.ethnicity = text("MemMinZu");
    record.birthMonth = dateText(form.text("MemShengYue"));
    // The age is worked out from the birth month and MemJiSuan at each reading; both go in as the
    // form holds them, not through dateText.
    record.age = cellText(printedAge(form.text("MemShengYue"), form.text("MemJiSuan")));
    record.nativePlace = text("MemJiGuan");
    record.joinedParty = dateText(form.text("MemRuDang"));
    record.startedWork = dateText(form.text("MemGongZuo"));
    record.fullTimeEducation = cellText(trim(form.text("MemQuanRiXueli")));
    record.fullTimeDegree = cellText(trim(form.text("MemQuanRiXueWei")));
    // Two controls of the form share this one cell; printedSchools joins them.
    record.fullTimeSchools =
        cellText(printedSchools(form.text("MemQuanRiBiYe1"), form.text("MemQuanRiBiYe2")));
    record.inServiceEducation = cellText(trim(form.text("MemZaiZhiXueLi")));
    record.inServiceDegree = cellText(trim(form.text("MemZaiZhiXueWei")));
    record.inServiceSchools =
        cellText(printedSchools(form.text("MemZaiZhiBiYe1"), form.text("MemZaiZhiBiYe2")));
    record.technicalPost = text("MemJiShu");
    record.currentPost = text("MemXianRen");
    record.proposedPost = text("MemNiRen");
    record.removedPost = text("MemNiMian");
}

} // namespace

// The error is tested first: a failed record also has resumeFaults at -1 and would otherwise give
// an empty text. Without an error, -1 gives nothing, 0 gives "通过" and 3 gives "3 处问题".
QString FormRecord::resumeCheckText() const
{
    if (error)
        return QStringLiteral("无法读取：") + *error;
    if (resumeFaults < 0)
        return {};
    return resumeFaults == 0 ? QStringLiteral("通过") : QStringLiteral("%1 处问题").arg(resumeFaults);
}

// An unreadable form stays empty here, as resumeCheckText already tells the reason. Testing
// reviewErrors alone is enough, because readFormRecord sets both counts together. Reminders alone
// also keep a form from passing: 0 and 2 give "0 处错误，2 处提醒".
QString FormRecord::reviewText() const
{
    if (error || reviewErrors < 0)
        return {};
    if (reviewErrors == 0 && reviewReminders == 0)
        return QStringLiteral("通过");
    return QStringLiteral("%1 处错误，%2 处提醒").arg(reviewErrors).arg(reviewReminders);
}

FormRecord readFormRecord(const QString& path, bool withChecks)
{
    FormRecord record;
    record.path = path;
    record.label = QFileInfo(path).fileName();
    // Kept in UTC: the local time of a file's date is one lock that every
    // reading thread would wait for; the view shows it in local time.
    if (const FileStatus status = fileStatus(path); status.exists())
        record.modified = QDateTime::fromMSecsSinceEpoch(status.modifiedNanoseconds / 1'000'000, Qt::UTC);
    // The checks run inside the same try as the loading, so an exception from them discards texts
    // that were already read.
    try {
        MemoryForm form;
        loadLrmTexts(form, path);
        fillFields(record, form);
        if (withChecks) {
            record.resumeFaults = int(checkReportMessages(checkResume(form)).size());
            const review::ReviewCounts counts = review::countFindings(review::reviewForm(form));
            record.reviewErrors = counts.errors;
            record.reviewReminders = counts.reminders;
        }
    } catch (const std::exception& error) {
        // Built anew rather than patched, so that half-filled texts are dropped and the counts
        // return to -1. The values follow the order of the first four members of FormRecord;
        // moving those members would change what is set here.
        record = FormRecord{path, record.label, record.modified, QString::fromUtf8(error.what())};
    }
    return record;
}

namespace {

using Record = const FormRecord&;

// The lambdas capture nothing, which lets them become plain function pointers in a constexpr
// array. The row's number matters to the first column alone.
constexpr SummaryColumnSpec kSummaryColumns[] = {
    {SummaryColumn::Number, "序号", 3, [](Record, int number) { return QString::number(number); }},
    {SummaryColumn::Name, "姓名", 5, [](Record record, int) { return record.name; }},
    {SummaryColumn::Sex, "性别", 3, [](Record record, int) { return record.sex; }},
    {SummaryColumn::BirthMonth, "出生年月", 5, [](Record record, int) { return record.birthMonth; }},
    {SummaryColumn::Age, "年龄", 3, [](Record record, int) { return record.age; }},
    {SummaryColumn::Ethnicity, "民族", 4, [](Record record, int) { return record.ethnicity; }},
    {SummaryColumn::NativePlace, "籍贯", 6, [](Record record, int) { return record.nativePlace; }},
    {SummaryColumn::CurrentPost, "现任职务", 11, [](Record record, int) { return record.currentPost; }},
    {SummaryColumn::ProposedPost, "拟任职务", 11, [](Record record, int) { return record.proposedPost; }},
    {SummaryColumn::RemovedPost, "拟免职务", 11, [](Record record, int) { return record.removedPost; }},
    {SummaryColumn::ResumeCheck, "简历检查", 6, [](Record record, int) { return record.resumeCheckText(); }},
    {SummaryColumn::Review, "审核", 8, [](Record record, int) { return record.reviewText(); }},
    {SummaryColumn::Modified, "修改时间", 9,
     [](Record record, int) {
         // The date is invalid when the file's status could not be had; the cell is then empty.
         return record.modified.isValid()
                    ? record.modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                    : QString();
     }},
    {SummaryColumn::File, "文件", 0, [](Record record, int) { return record.label; }},
};

// The count is derived from SummaryColumn::File, so File must stay the last value of the enum.
static_assert(std::size(kSummaryColumns) == kSummaryColumnCount);
// Checks that row i describes column i. Two rows in the wrong order would give one column the head
// and text of another, and here they stop the build instead.
static_assert([] {
    for (int i = 0; i < kSummaryColumnCount; ++i)
        if (kSummaryColumns[i].column != SummaryColumn(i))
            return false;
    return true;
}());

} // namespace

// The span views a constant of static lifetime, so callers may keep it.
std::span<const SummaryColumnSpec> summaryColumns()
{
    return kSummaryColumns;
}

QString summaryColumnHead(SummaryColumn column)
{
    // The length is passed along because a string_view carries no promise of a closing null.
    const std::string_view head = kSummaryColumns[int(column)].head;
    return QString::fromUtf8(head.data(), qsizetype(head.size()));
}

QString summaryText(const FormRecord& record, SummaryColumn column, int number)
{
    return kSummaryColumns[int(column)].text(record, number);
}

} // namespace velmora

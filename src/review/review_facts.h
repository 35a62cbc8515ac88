#pragma once

#include "document/form.h"
#include "review/review_dates.h"
#include "review/review_resume.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace velmora::review {

/// The date the review reckons from: 填表时间 when it holds a valid date,
/// else 计算年龄时间, else today.
struct ReferenceDate {
    YearMonth date;
    std::string_view control; ///< "MemTianBiao", "MemJiSuan", or empty for today

    /// How messages name it: "填表时间", "计算年龄时间" or "今天".
    QString name() const;
};

ReferenceDate referenceDate(const Form& form, QDate today);

/// One row of the family table (称谓, 姓名, 出生日期, 政治面貌, 工作单位及职务).
struct FamilyMember {
    int number = 0; ///< 1 to 7
    QString relation, name, birthText, political, unit;
    std::optional<YearMonth> birth;

    bool isEmpty() const;
};

/// A family column's control for member 1 to 7 ("MemShengRi" and 3 give
/// "MemShengRi3"), as the field table names it.
std::string_view familyControl(std::string_view column, int member);

/// The form as the rules read it: each text once decoded, the dates read,
/// the resume read as entries.
class ReviewFacts {
public:
    ReviewFacts(const Form& form, QDate today);

    /// The control's text, decoded; the empty text for the photo.
    const QString& text(std::string_view control) const;
    /// The text with the characters of 32 or less at either end removed.
    QString trimmed(std::string_view control) const;

    const ReferenceDate& reference() const { return reference_; }
    const std::optional<YearMonth>& birth() const { return birth_; }    ///< 出生年月
    const std::optional<YearMonth>& party() const { return party_; }    ///< 入党时间
    const std::optional<YearMonth>& work() const { return work_; }      ///< 参加工作时间
    const std::vector<FamilyMember>& family() const { return family_; } ///< the rows that hold anything
    const Resume& resume() const { return resume_; }

private:
    std::vector<QString> texts_; // by textFieldIndex()
    ReferenceDate reference_;
    std::optional<YearMonth> birth_, party_, work_;
    std::vector<FamilyMember> family_;
    Resume resume_;
};

/// 入党时间 may hold, behind its date, the name of the party a member of a
/// democratic party joined ("199206民盟", "1992.06（九三学社）"): the date
/// part when the rest names a party, else the whole text.
QStringView partyDateText(QStringView text);

} // namespace velmora::review

#pragma once

// The checks of the rules, one a rule, each in the file of its area; the
// table in review_rules.cpp joins them to their identifiers and texts.

#include "review/review_facts.h"
#include "review/review_rules.h"

#include <QString>

#include <string>
#include <string_view>

namespace velmora::review {

/// A field's name in a message: "出生年月", "家庭成员3出生日期".
QString fieldName(std::string_view control);

/// A literal of a table of names, as a view.
QStringView view(std::u16string_view text);

/// The text without its spaces (the full-width one included) and line breaks.
QString withoutSpaces(QStringView text);

/// The text with every note in brackets ("（…）", "(…)") turned into spaces.
QString outsideBrackets(QStringView text);

// Dates and ages (checks_dates.cpp).
void checkDateFormat(const ReviewFacts&, RuleReport&);
void checkDateAfterReference(const ReviewFacts&, RuleReport&);
void checkDateBeforeBirth(const ReviewFacts&, RuleReport&);
void checkPartyAge(const ReviewFacts&, RuleReport&);
void checkWorkAge(const ReviewFacts&, RuleReport&);
void checkAgeRange(const ReviewFacts&, RuleReport&);
void checkAgeDateEmpty(const ReviewFacts&, RuleReport&);

// Career (checks_career.cpp).
void checkWorkDateInResume(const ReviewFacts&, RuleReport&);
void checkCurrentPost(const ReviewFacts&, RuleReport&);

// Education (checks_education.cpp).
void checkSchoolInResume(const ReviewFacts&, RuleReport&);
void checkEducationLevel(const ReviewFacts&, RuleReport&);
void checkDegreeName(const ReviewFacts&, RuleReport&);
void checkDegreeForLevel(const ReviewFacts&, RuleReport&);

// The person (checks_person.cpp).
void checkSex(const ReviewFacts&, RuleReport&);
void checkNationality(const ReviewFacts&, RuleReport&);
void checkName(const ReviewFacts&, RuleReport&);
void checkPlaceNames(const ReviewFacts&, RuleReport&);
/// Each of the rule's fields is filled in.
void checkFieldsFilled(const ReviewFacts&, RuleReport&);

// The resume (checks_resume.cpp).
void checkOpenEntryLast(const ReviewFacts&, RuleReport&);
void checkResumeDateValid(const ReviewFacts&, RuleReport&);
void checkResumeOverlap(const ReviewFacts&, RuleReport&);
void checkResumeDateCharacters(const ReviewFacts&, RuleReport&);
void checkOneEntryPerLine(const ReviewFacts&, RuleReport&);
void checkResumeIndent(const ReviewFacts&, RuleReport&);
void checkResumeAfterReference(const ReviewFacts&, RuleReport&);

// The family (checks_family.cpp).
void checkRelation(const ReviewFacts&, RuleReport&);
void checkFamilyRow(const ReviewFacts&, RuleReport&);
void checkFamilyAges(const ReviewFacts&, RuleReport&);
void checkPolitical(const ReviewFacts&, RuleReport&);
void checkFamilyBirth(const ReviewFacts&, RuleReport&);

} // namespace velmora::review

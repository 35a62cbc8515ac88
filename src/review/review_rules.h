#pragma once

#include <QString>
#include <QStringList>

#include <span>
#include <string_view>
#include <vector>

namespace velmora::review {

class ReviewFacts;
class RuleReport;

/// 错误: the form is wrong. 提醒: worth a look; a real form can be right.
enum class Severity { Error, Reminder };

/// "错误" or "提醒".
QString severityName(Severity severity);

/// One rule of the review: a row of the one table of rules.
struct Rule {
    std::string_view id;   ///< "party-age"; what settings and `--json` name it by
    std::string_view area; ///< "日期", "年龄", "经历", "学历", "个人", "简历", "家庭" (UTF-8)
    std::span<const std::string_view> fields; ///< the controls it reads
    Severity severity;
    std::string_view message; ///< UTF-8; "%1" … stand for what the finding names
    std::string_view why;     ///< one line: why the rule exists (UTF-8)
    void (*check)(const ReviewFacts& facts, RuleReport& report);
};

/// Every rule, in the order the review runs them.
std::span<const Rule> reviewRules();

/// The rule of that identifier, or nothing.
const Rule* findRule(std::string_view id);

/// What a rule found: the fields it is about (the first is where the user
/// should go), and its message filled in.
struct Finding {
    const Rule* rule = nullptr;
    std::vector<std::string_view> fields; ///< control names
    QString message;
    std::vector<int> resumeLines; ///< lines of the resume (from 0) it is about, the one to go to first

    Severity severity() const { return rule->severity; }
};

/// Where a rule's check puts what it found.
class RuleReport {
public:
    RuleReport(const Rule& rule, std::vector<Finding>& findings) : rule_(rule), findings_(findings) {}

    const Rule& rule() const { return rule_; }

    /// Adds a finding with the rule's message, its "%1" … replaced by
    /// `arguments` in order.
    void add(std::vector<std::string_view> fields, const QStringList& arguments,
             std::vector<int> resumeLines = {});

private:
    const Rule& rule_;
    std::vector<Finding>& findings_;
};

} // namespace velmora::review

#pragma once

#include "review/form_review.h"

#include "document/live_check.h"

#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::review {

/// A form reviewing itself while the user types: a moment after the last
/// change of any field it runs reviewForm on the document.
class ReviewLiveCheck : public LiveCheck {
    Q_OBJECT

public:
    ReviewLiveCheck(FormDocument& document, bool enabled, std::vector<std::string> disabledRules,
                    QObject* parent = nullptr);

    /// The rules switched off; the review runs again at once when on.
    void setDisabledRules(std::vector<std::string> ids);

    const std::vector<Finding>& findings() const { return findings_; }
    ReviewCounts counts() const { return countFindings(findings_); }

    /// The messages of the findings that name a control (by its name).
    QStringList messagesOn(std::string_view control) const;
    /// The messages of the findings that name line `line` of the resume.
    QStringList messagesOnResumeLine(int line) const;

private:
    bool reads(std::string_view) const override { return true; }
    bool judge() override;
    void forget() override { findings_.clear(); }

    ReviewOptions options_;
    std::vector<Finding> findings_;
};

} // namespace velmora::review

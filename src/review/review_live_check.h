#pragma once

#include "review/form_review.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <string>
#include <string_view>
#include <vector>

namespace velmora {
class FormDocument;
}

namespace velmora::review {

/// A form reviewing itself while the user types: a moment after the last
/// change of any field it runs reviewForm on the document and keeps the
/// findings for the views to mark. It reads the form only.
class ReviewLiveCheck : public QObject {
    Q_OBJECT

public:
    /// How long the user pauses before the review runs.
    static constexpr int kPauseMilliseconds = 300;

    ReviewLiveCheck(FormDocument& document, bool enabled, std::vector<std::string> disabledRules,
                    QObject* parent = nullptr);

    FormDocument& document() const { return document_; }

    bool isEnabled() const { return enabled_; }
    /// Off, the findings go and nothing is reviewed until turned on again.
    void setEnabled(bool enabled);

    /// The rules switched off; the review runs again at once when on.
    void setDisabledRules(std::vector<std::string> ids);

    /// Reviews at once, as the pause would.
    void checkNow();

    /// True once a review has finished since the check was turned on.
    bool hasResult() const { return hasResult_; }
    const std::vector<Finding>& findings() const { return findings_; }
    ReviewCounts counts() const { return countFindings(findings_); }

    /// The messages of the findings that name a control (by its name).
    QStringList messagesOn(std::string_view control) const;
    /// The messages of the findings that name line `line` of the resume.
    QStringList messagesOnResumeLine(int line) const;

signals:
    /// A review finished, or the findings went.
    void checked();

private:
    FormDocument& document_;
    QTimer pause_;
    bool enabled_ = false;
    bool hasResult_ = false;
    ReviewOptions options_;
    std::vector<Finding> findings_;
};

} // namespace velmora::review

#pragma once

#include "resume/resume_checker.h"

#include "document/live_check.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

/// A form's resume checking itself: a moment after the user stops typing
/// in the resume or the date of starting work, it runs checkResume on the
/// document.
class ResumeLiveCheck : public LiveCheck {
    Q_OBJECT

public:
    ResumeLiveCheck(FormDocument& document, bool enabled, QObject* parent = nullptr);

    /// The messages of the last check, in the report's order.
    const std::vector<CheckFinding>& findings() const { return findings_; }
    /// The error of the last check when it could not finish, else empty.
    const QString& failure() const { return failure_; }

    /// The messages that name line `line` of the resume (counted from 0).
    QStringList messagesOnLine(int line) const;
    /// True when a finding of `rule` names line `line`.
    bool lineHasRule(int line, CheckRule rule) const;

private:
    bool reads(std::string_view control) const override;
    bool judge() override;
    void forget() override;

    std::vector<CheckFinding> findings_;
    QString failure_;
};

} // namespace velmora

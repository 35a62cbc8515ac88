#pragma once

#include "resume/resume_checker.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

namespace velmora {

class FormDocument;

/// A form's resume checking itself: a moment after the user stops typing
/// in the resume or the date of starting work, it runs checkResume on the
/// document and keeps its findings for the views to mark. The check changes
/// neither a text, nor an undo step, nor the form's change marker.
class ResumeLiveCheck : public QObject {
    Q_OBJECT

public:
    /// How long the user pauses before the check runs.
    static constexpr int kPauseMilliseconds = 300;

    ResumeLiveCheck(FormDocument& document, bool enabled, QObject* parent = nullptr);

    FormDocument& document() const { return document_; }

    bool isEnabled() const { return enabled_; }
    /// Off, the findings go and nothing is checked until turned on again.
    void setEnabled(bool enabled);

    /// Checks at once, as the pause would.
    void checkNow();

    /// True once a check has finished since the check was turned on.
    bool hasResult() const { return hasResult_; }
    /// The messages of the last check, in the report's order.
    const std::vector<CheckFinding>& findings() const { return findings_; }
    /// The error of the last check when it could not finish, else empty.
    const QString& failure() const { return failure_; }

    /// The messages that name line `line` of the resume (counted from 0).
    QStringList messagesOnLine(int line) const;
    /// True when a finding of `rule` names line `line`.
    bool lineHasRule(int line, CheckRule rule) const;

signals:
    /// A check finished, or the findings went.
    void checked();

private:
    FormDocument& document_;
    QTimer pause_;
    bool enabled_ = false;
    bool hasResult_ = false;
    std::vector<CheckFinding> findings_;
    QString failure_;
};

} // namespace velmora

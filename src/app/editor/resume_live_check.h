#pragma once

#include "resume/resume_checker.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QMenu;
class QPoint;
class QTextEdit;

namespace velmora {

class EditorWindow;

/// The resume box checking itself: a moment after the user stops typing it
/// runs checkResume and marks every line that a message names with a red
/// wavy underline, the messages as its tooltip. A right click on a line
/// marked for half-width punctuation or a blank line offers "替换英文字符" or
/// "替换简历空格" for the whole resume. The marks are extra selections of the
/// box: they change neither its text, nor its undo steps, nor the form's
/// change marker.
class ResumeLiveCheck : public QObject {
    Q_OBJECT

public:
    /// How long the user pauses before the check runs.
    static constexpr int kPauseMilliseconds = 300;

    ResumeLiveCheck(EditorWindow& editor, QTextEdit& box, bool enabled);

    bool isEnabled() const { return enabled_; }
    /// Off, the marks go and the box checks nothing until turned on again.
    void setEnabled(bool enabled);

    /// Checks at once, as the pause would.
    void checkNow();

    /// True once a check has finished since the box was turned on.
    bool hasResult() const { return hasResult_; }
    /// The messages of the last check, in the report's order.
    const std::vector<CheckFinding>& findings() const { return findings_; }
    /// The error of the last check when it could not finish, else empty.
    const QString& failure() const { return failure_; }

    /// The messages that name line `line` of the box (counted from 0).
    QStringList messagesOnLine(int line) const;
    /// The menu that a right click at `position` of the box's viewport shows.
    std::unique_ptr<QMenu> contextMenu(const QPoint& position);

signals:
    /// A check finished, or the marks went.
    void checked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();
    void showMarks();
    bool lineHasRule(int line, CheckRule rule) const;
    int lineAt(const QPoint& position) const;

    EditorWindow& editor_;
    QTextEdit& box_;
    QTimer pause_;
    bool enabled_ = false;
    bool hasResult_ = false;
    std::vector<CheckFinding> findings_;
    QString failure_;
};

} // namespace velmora

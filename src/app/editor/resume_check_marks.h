#pragma once

#include "base/gbk.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string_view>

class QMenu;
class QPoint;
class QTextEdit;

namespace velmora {

class ResumeLiveCheck;

namespace review {
class ReviewLiveCheck;
}

/// What the resume box shows of its live checks, the resume's and the
/// review's of the whole form: every line that a finding names gets a red
/// wavy underline, the messages as its tooltip. A right
/// click on a line marked for half-width punctuation or a blank line offers
/// "替换英文字符" or "删除空行" for the whole resume, the entry showing what
/// it does to the line (before and after, shortened). The marks are extra
/// selections of the box: they change neither its text, nor its undo steps,
/// nor the form's change marker.
class ResumeCheckMarks : public QObject {
public:
    ResumeCheckMarks(ResumeLiveCheck& check, review::ReviewLiveCheck& review, QTextEdit& box);

    /// The menu that a right click at `position` of the box's viewport shows.
    std::unique_ptr<QMenu> contextMenu(const QPoint& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMarks();
    int lineAt(const QPoint& position) const;
    QString changePreview(int line, int linesAround, GbkString (*rewrite)(std::string_view)) const;

    ResumeLiveCheck& check_;
    review::ReviewLiveCheck& review_;
    QTextEdit& box_;
};

} // namespace velmora

/*
 * Shows the outcome of the active editor's resume check in the status bar and runs the full check
 * on a click. Sub-window activation decides which check is followed; its checked signal, or its
 * destruction, brings the button up to date. The followed check is held by a QPointer, so it is
 * not owned here and may go at any time.
 */
#include "app/commands/resume_check_status.h"

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "resume/resume_live_check.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace velmora {

ResumeCheckStatus::ResumeCheckStatus(MainWindow& window) : QToolButton(&window), window_(window)
{
    setObjectName(QStringLiteral("ResumeCheckStatus"));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, window.action(ActionId::CheckJL), &QAction::trigger);
    connect(window.mdiArea(), &QMdiArea::subWindowActivated, this, &ResumeCheckStatus::followActiveEditor);
    window.statusBar()->addPermanentWidget(this);
    showResult();
}

void ResumeCheckStatus::followActiveEditor()
{
    EditorWindow* editor = window_.activeEditor();
    ResumeLiveCheck* check = editor ? editor->resumeLiveCheck() : nullptr;
    // Coming back to the same check keeps its connections. After the last editor closes both sides
    // are null, so nothing is reconnected and showResult() hides the button.
    if (check != followed_) {
        disconnect(followedChecks_);
        disconnect(followedEnd_);
        followed_ = check;
        if (check) {
            followedChecks_ = connect(check, &ResumeLiveCheck::checked, this, &ResumeCheckStatus::showResult);
            // The client area names its next window only once this one is gone.
            followedEnd_ = connect(check, &QObject::destroyed, this, &ResumeCheckStatus::followActiveEditor,
                                   Qt::QueuedConnection);
        }
    }
    showResult();
}

void ResumeCheckStatus::showResult()
{
    if (!followed_ || !followed_->isEnabled() || !followed_->hasResult()) {
        hide();
        return;
    }
    const std::size_t faults = followed_->findings().size();
    // Failure is tested before the count: a failed check with no findings would otherwise be shown
    // as passed.
    if (!followed_->failure().isEmpty()) {
        setText(QStringLiteral("简历：") + followed_->failure());
    } else if (faults == 0) {
        setText(QStringLiteral("简历检查通过"));
    } else {
        // With 3 findings this reads "简历：3 处问题".
        setText(QStringLiteral("简历：%1 处问题").arg(faults));
    }
    setToolTip(window_.action(ActionId::CheckJL)->toolTip());
    show();
}

} // namespace velmora

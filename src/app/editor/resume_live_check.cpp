/*
 * Checks the resume shortly after editing stops and shows the result in the box itself. Edits
 * restart a single-shot timer, whose timeout runs checkNow(); that replaces the findings or the
 * failure text, redraws the marks and emits checked(). Tooltips and the context menu look up the
 * stored findings by line number, so until the next check they describe the text as last checked.
 * Switching the check off stops the timer and empties this state.
 */
#include "app/editor/resume_live_check.h"

#include "app/editor/editor_window.h"
#include "app/prompts/user_prompts.h"
#include "resume/resume_cleanup.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>

#include <algorithm>
#include <exception>
#include <set>

namespace velmora {
namespace {

const QColor kFaultColor(Qt::red);
// A blank line has nothing to underline: it is tinted instead.
const QColor kBlankLineTint(255, 0, 0, 40);

// The underline runs under the line's text, not under the spaces around it.
QTextEdit::ExtraSelection markOf(const QTextBlock& block)
{
    const QString text = block.text();
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first].isSpace())
        ++first;
    while (end > first && text[end - 1].isSpace())
        --end;
    // For "  ab " in a block at position 10, first is 2 and end is 4, so the cursor selects 12 to
    // 14.
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.cursor.setPosition(block.position() + int(first));
    mark.cursor.setPosition(block.position() + int(end), QTextCursor::KeepAnchor);
    if (first == end) {
        mark.format.setBackground(kBlankLineTint);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    } else {
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(kFaultColor);
    }
    return mark;
}

bool namesLine(const CheckFinding& finding, int line)
{
    return std::ranges::any_of(
        finding.lines, [line](const LineSpan& lines) { return lines.first <= line && line <= lines.last; });
}

} // namespace

ResumeLiveCheck::ResumeLiveCheck(EditorWindow& editor, QTextEdit& box, bool enabled)
    : QObject(&box), editor_(editor), box_(box)
{
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMilliseconds);
    connect(&pause_, &QTimer::timeout, this, &ResumeLiveCheck::checkNow);
    // The check reads the resume and the date of starting work.
    const auto restartPause = [this] {
        // Starting a running timer begins its interval again, so a burst of edits leads to one
        // check after the last of them.
        if (enabled_)
            pause_.start();
    };
    connect(box_.document(), &QTextDocument::contentsChanged, this, restartPause);
    // The cast gives null if the control is not a QPlainTextEdit; then only edits of the resume
    // start the pause.
    if (auto* workDate = qobject_cast<QPlainTextEdit*>(editor_.control("MemGongZuo")))
        connect(workDate->document(), &QTextDocument::contentsChanged, this, restartPause);
    box_.viewport()->installEventFilter(this);
    setEnabled(enabled);
}

// Setting the same state again leaves a running pause and the marks alone. Switching on waits for
// one pause instead of checking at once.
void ResumeLiveCheck::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_) {
        pause_.start();
    } else {
        pause_.stop();
        clear();
    }
}

void ResumeLiveCheck::clear()
{
    // Separates "not checked" from a check that found nothing, since findings_ is empty in both
    // cases.
    hasResult_ = false;
    findings_.clear();
    failure_.clear();
    box_.setExtraSelections({});
    emit checked();
}

void ResumeLiveCheck::checkNow()
{
    if (!enabled_)
        return;
    // A direct call may come while a pause is running; stopping it saves a second check of the
    // same text.
    pause_.stop();
    // A throw leaves the assignment undone, so the handler has to empty findings_, or marks for
    // older text would stay.
    try {
        findings_ = checkResumeFindings(editor_);
        failure_.clear();
    } catch (const std::exception& error) {
        // Too long or too tangled a text for the patterns: said in the status
        // bar, as "检查简历" would say it.
        findings_.clear();
        failure_ = QString::fromUtf8(error.what());
    }
    // A failed check counts as a result too. The state is complete before checked() goes out,
    // because slots such as ResumeCheckMarks::showMarks() read the findings at once.
    hasResult_ = true;
    showMarks();
    emit checked();
}

void ResumeLiveCheck::showMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    std::set<int> marked;
    const QTextDocument& document = *box_.document();
    for (const CheckFinding& finding : findings_)
        for (const LineSpan& lines : finding.lines)
            for (int line = lines.first; line <= lines.last; ++line)
                if (const QTextBlock block = document.findBlockByNumber(line);
                    block.isValid() && marked.insert(line).second)
                    marks << markOf(block);
    // Extra selections are not part of the document, so setting them emits no contentsChanged and
    // does not restart the pause.
    box_.setExtraSelections(marks);
}

QStringList ResumeLiveCheck::messagesOnLine(int line) const
{
    // Messages keep the order of the findings, and a finding is listed once even if several of its
    // spans name the line.
    QStringList messages;
    for (const CheckFinding& finding : findings_)
        if (namesLine(finding, line))
            messages << gbk::toUnicode(finding.message);
    return messages;
}

bool ResumeLiveCheck::lineHasRule(int line, CheckRule rule) const
{
    return std::ranges::any_of(findings_, [&](const CheckFinding& finding) {
        return finding.rule == rule && namesLine(finding, line);
    });
}

// The line under a point of the viewport; -1 beside the text.
int ResumeLiveCheck::lineAt(const QPoint& position) const
{
    // With the box scrolled down by 100, a block at 130 to 150 in the document is shown at 30 to
    // 50. A point at 49 is on it; one at 50 belongs to the next.
    const QTextBlock block = box_.cursorForPosition(position).block();
    const QRectF shown = box_.document()->documentLayout()->blockBoundingRect(block).translated(
        -box_.horizontalScrollBar()->value(), -box_.verticalScrollBar()->value());
    return shown.top() <= position.y() && position.y() < shown.bottom() ? block.blockNumber() : -1;
}

std::unique_ptr<QMenu> ResumeLiveCheck::contextMenu(const QPoint& position)
{
    const QPoint scrolled(box_.horizontalScrollBar()->value(), box_.verticalScrollBar()->value());
    std::unique_ptr<QMenu> menu(box_.createStandardContextMenu(position + scrolled));
    const int line = lineAt(position);
    const auto offer = [&](const char* caption, GbkString (*rewrite)(std::string_view)) {
        connect(menu->addAction(QString::fromUtf8(caption)), &QAction::triggered, &editor_, [this, rewrite] {
            runGuarded(&editor_, [this, rewrite] { editor_.rewriteResume(rewrite); });
        });
    };
    const bool punctuation = lineHasRule(line, CheckRule::HalfWidthPunctuation);
    const bool blank = lineHasRule(line, CheckRule::BlankLine);
    if (punctuation || blank)
        menu->addSeparator();
    if (punctuation)
        offer("替换英文字符", replaceEnglishPunctuation);
    if (blank)
        offer("替换简历空格", replaceResumeSpaces);
    return menu;
}

bool ResumeLiveCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QStringList messages = messagesOnLine(lineAt(help->pos()));
        if (messages.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), messages.join(u'\n'), box_.viewport());
        // The event counts as handled even without messages, when the step above has hidden an
        // older tip.
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        const auto* click = static_cast<QContextMenuEvent*>(event);
        contextMenu(click->pos())->exec(click->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora

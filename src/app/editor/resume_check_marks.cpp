#include "app/editor/resume_check_marks.h"

#include "app/prompts/user_prompts.h"
#include "document/form_document.h"
#include "resume/resume_cleanup.h"
#include "resume/resume_live_check.h"
#include "review/review_live_check.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>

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

} // namespace

ResumeCheckMarks::ResumeCheckMarks(ResumeLiveCheck& check, review::ReviewLiveCheck& review, QTextEdit& box)
    : QObject(&box), check_(check), review_(review), box_(box)
{
    connect(&check_, &ResumeLiveCheck::checked, this, &ResumeCheckMarks::showMarks);
    connect(&review_, &review::ReviewLiveCheck::checked, this, &ResumeCheckMarks::showMarks);
    box_.viewport()->installEventFilter(this);
    showMarks();
}

void ResumeCheckMarks::showMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    std::set<int> marked;
    const QTextDocument& document = *box_.document();
    const auto mark = [&](int line) {
        if (const QTextBlock block = document.findBlockByNumber(line);
            block.isValid() && marked.insert(line).second)
            marks << markOf(block);
    };
    for (const CheckFinding& finding : check_.findings())
        for (const LineSpan& lines : finding.lines)
            for (int line = lines.first; line <= lines.last; ++line)
                mark(line);
    for (const review::Finding& finding : review_.findings())
        for (int line : finding.resumeLines)
            mark(line);
    box_.setExtraSelections(marks);
}

// The line under a point of the viewport; -1 beside the text.
int ResumeCheckMarks::lineAt(const QPoint& position) const
{
    const QTextBlock block = box_.cursorForPosition(position).block();
    const QRectF shown = box_.document()->documentLayout()->blockBoundingRect(block).translated(
        -box_.horizontalScrollBar()->value(), -box_.verticalScrollBar()->value());
    return shown.top() <= position.y() && position.y() < shown.bottom() ? block.blockNumber() : -1;
}

std::unique_ptr<QMenu> ResumeCheckMarks::contextMenu(const QPoint& position)
{
    const QPoint scrolled(box_.horizontalScrollBar()->value(), box_.verticalScrollBar()->value());
    std::unique_ptr<QMenu> menu(box_.createStandardContextMenu(position + scrolled));
    const int line = lineAt(position);
    const auto offer = [&](const char* caption, GbkString (*rewrite)(std::string_view)) {
        connect(menu->addAction(QString::fromUtf8(caption)), &QAction::triggered, &box_, [this, rewrite] {
            runGuarded(&box_, [this, rewrite] { check_.document().rewriteResume(rewrite); });
        });
    };
    const bool punctuation = check_.lineHasRule(line, CheckRule::HalfWidthPunctuation);
    const bool blank = check_.lineHasRule(line, CheckRule::BlankLine);
    if (punctuation || blank)
        menu->addSeparator();
    if (punctuation)
        offer("替换英文字符", replaceEnglishPunctuation);
    if (blank)
        offer("替换简历空格", replaceResumeSpaces);
    return menu;
}

bool ResumeCheckMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int line = lineAt(help->pos());
        const QStringList messages = check_.messagesOnLine(line) + review_.messagesOnResumeLine(line);
        if (messages.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), messages.join(u'\n'), box_.viewport());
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

/*
 * Draws the findings of two live checks into the resume box and answers the box's tooltip and
 * context-menu events. The `checked` signal of either check leads to showMarks(), which reads both
 * sets of findings anew, so no copy is kept here. Events are mapped from a point to a block number
 * by lineAt(), and that number serves as the line index for the findings and for the split resume
 * text. A menu entry rewrites the whole resume through the form's document, while its preview runs
 * the same function over a short excerpt.
 */
#include "app/editor/resume_check_marks.h"

#include "app/prompts/user_prompts.h"
#include "document/form_document.h"
#include "resume/check_text.h"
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

#include <algorithm>
#include <set>
#include <vector>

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
    // On a blank line the first loop runs to the end and leaves an empty selection; the full-width
    // property gives the tint something to cover.
    if (first == end) {
        mark.format.setBackground(kBlankLineTint);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    } else {
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(kFaultColor);
    }
    return mark;
}

// How many characters of a change's surroundings its preview keeps, and the
// longest changed piece it shows whole.
constexpr qsizetype kPreviewContext = 8;
constexpr qsizetype kPreviewLongest = 24;

// `text` from a little before `changeStart` to a little after `changeEnd`,
// "…" for what is cut off.
QString shortened(const QString& text, qsizetype changeStart, qsizetype changeEnd)
{
    const qsizetype start = std::max<qsizetype>(0, changeStart - kPreviewContext);
    const qsizetype end = std::min(text.size(), changeEnd + kPreviewContext);
    QString shown = text.mid(start, end - start);
    // The limit counts the context too: a change of 9 characters with 8 on both sides makes 25 and
    // loses its middle one.
    if (shown.size() > kPreviewLongest)
        shown = shown.left(kPreviewLongest / 2) + u'…' + shown.right(kPreviewLongest / 2);
    return (start > 0 ? QStringLiteral("…") : QString()) + shown +
           (end < text.size() ? QStringLiteral("…") : QString());
}

// "「before」→「after」" around the part that differs, a line break shown as
// "↵", ready for a menu entry's text.
QString shownChange(QString before, QString after)
{
    for (QString* text : {&before, &after}) {
        // Pairs go first, or one "\r\n" would show as two marks.
        text->replace(QStringLiteral("\r\n"), QStringLiteral("↵"));
        text->replace(u'\r', u'↵').replace(u'\n', u'↵');
    }
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    // The suffix must not reach into the prefix: from "aa" to "a" the prefix is 1 and the suffix
    // stays 0, so the change is one removed "a". Without the bound its end would fall before its
    // start.
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // One arg() call fills both places, so a "%2" in the resume's own text is not taken for a
    // placeholder.
    QString shown = QStringLiteral("「%1」→「%2」")
                        .arg(shortened(before, prefix, before.size() - suffix),
                             shortened(after, prefix, after.size() - suffix));
    // Menus read "&" as a mnemonic mark. Doubling it after the shortening keeps a pair from being
    // cut apart.
    return shown.replace(u'&', QStringLiteral("&&"));
}

} // namespace

// The box is the parent and owns this object; both checks are only referenced and must exist as
// long as it uses them. The closing showMarks() picks up findings made before the connections.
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
    // Findings of both checks may name the same line, which still gets one mark. Numbers past the
    // last block are skipped, as edits since a check may have removed lines.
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
    // cursorForPosition() gives the nearest cursor even for a point below the last line, so the
    // block's own bounds decide. Only the height counts: a point to the right of a short line is
    // still on it.
    const QTextBlock block = box_.cursorForPosition(position).block();
    const QRectF shown = box_.document()->documentLayout()->blockBoundingRect(block).translated(
        -box_.horizontalScrollBar()->value(), -box_.verticalScrollBar()->value());
    return shown.top() <= position.y() && position.y() < shown.bottom() ? block.blockNumber() : -1;
}

std::unique_ptr<QMenu> ResumeCheckMarks::contextMenu(const QPoint& position)
{
    // Qt takes the menu's position in document coordinates, while lineAt() takes the viewport's.
    const QPoint scrolled(box_.horizontalScrollBar()->value(), box_.verticalScrollBar()->value());
    std::unique_ptr<QMenu> menu(box_.createStandardContextMenu(position + scrolled));
    const int line = lineAt(position);
    const auto offer = [&](const QString& caption, GbkString (*rewrite)(std::string_view), int linesAround) {
        const QString entry = caption + u'\uff1a' + changePreview(line, linesAround, rewrite);
        // The entry fires after `offer` has returned, so its handler holds copies. It rewrites the
        // resume as it is then, not the excerpt in the caption.
        connect(menu->addAction(entry), &QAction::triggered, &box_, [this, rewrite] {
            runGuarded(&box_, [this, rewrite] { check_.document().rewriteResume(rewrite); });
        });
    };
    const bool punctuation = check_.lineHasRule(line, CheckRule::HalfWidthPunctuation);
    const bool blank = check_.lineHasRule(line, CheckRule::BlankLine);
    if (punctuation || blank)
        menu->addSeparator();
    if (punctuation)
        offer(QStringLiteral("替换英文字符(&E)"), replaceEnglishPunctuation, 0);
    // A blank line shows nothing of its own: the lines around it show what
    // its removal does.
    if (blank)
        offer(QStringLiteral("删除空行(&L)"), removeBlankLines, 1);
    return menu;
}

QString ResumeCheckMarks::changePreview(int line, int linesAround,
                                        GbkString (*rewrite)(std::string_view)) const
{
    // Kept in a variable because the lines and the excerpt below are views into its bytes.
    const GbkString resume = check_.document().text("MemJianLi");
    const std::vector<std::string_view> lines = splitCheckLines(resume);
    if (line < 0 || line >= int(lines.size()))
        return {};
    const std::string_view& first = lines[std::size_t(std::max(0, line - linesAround))];
    const std::string_view& last = lines[std::size_t(std::min(int(lines.size()) - 1, line + linesAround))];
    const std::string_view excerpt(first.data(), std::size_t(last.data() + last.size() - first.data()));
    return shownChange(gbk::toUnicode(excerpt), gbk::toUnicode(rewrite(excerpt)));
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
        // The temporary pointer, and the menu with it, lives until exec() returns. Returning true
        // then keeps the box from opening its own menu as well.
        contextMenu(click->pos())->exec(click->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora

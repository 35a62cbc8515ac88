#pragma once

#include "document/form.h"

#include <string_view>
#include <vector>

namespace velmora {

/// Lines `first` to `last` of the resume (MemJianLi), counted from 0 at
/// every line break (CR LF, lone CR, lone LF), as the resume box shows them.
struct LineSpan {
    int first = 0;
    int last = 0;

    friend bool operator==(const LineSpan&, const LineSpan&) = default;
};

/// The rule of the layout that a message of the report is about.
enum class CheckRule {
    BlankLine,               ///< "简历第N行出现空行…"
    DateFormat,              ///< "日期格式不合规范…"
    Connector,               ///< "日期连接符不合规范…"
    OpenEntryAlignment,      ///< "日期与任职经历不全或者没有对齐…"
    TextSeparation,          ///< "日期与任职经历之间应使用两个半角空格符分开…"
    HalfWidthPunctuation,    ///< "第N行出现英文[…]"
    WorkDateMissing,         ///< "参加工作时间在简历中没有体现"
    EntryGap,                ///< "从…到…日期空断"
    StartAfterEnd,           ///< "起始日期…大于结束日期…"
    NoteSpace,               ///< "第n行括号内的简历出现多余空格"
    NoteDateFormat,          ///< "第n行括号内日期格式不合规范…"
    NoteConnector,           ///< "第n行括号内日期连接符不合规范…"
    NoteConnectorWithoutEnd, ///< "第n行括号内经历只有结束日期不需要连接符…"
    DuringColon,             ///< "第n行“其间”之后应跟一个“中文”冒号"
    DuringOutsideEntry,      ///< "带“其间”的时间段…不在…之间"
    MisspeltDuring,          ///< "第n行出现错别字“期间”"
    NoteEndOutsideEntry,     ///< "经历结束时间…不在…之间"
    NoteWithinEntry,         ///< "经历…在…之间，请考虑是否要加“其间”"
    NoteDateOutsideEntry,    ///< "经历…不在…之间"
};

/// One message of the report, with the rule behind it and the lines of the
/// resume it names, as the checker saw them when it added the message: the
/// line (with the notes joined to it), the note, the entry, or both entries
/// of a gap. The work date not found names the dated line where it belongs
/// (the first whose end lies after it, else the last), and no line when the
/// resume has no dated line.
struct CheckFinding {
    CheckRule rule;
    GbkString message; ///< as the report shows it
    std::vector<LineSpan> lines;
};

/// "检查简历": checks the resume (MemJianLi) against the layout rules of the
/// form, with the date of starting work (MemGongZuo), and leaves the whole
/// report in form.state.checkMessages, which it also returns. Changes no
/// field; showing the report is the caller's job. Throws velmora::Error only
/// for a text too large or too tangled for the patterns to finish.
GbkString checkResume(Form& form);

/// The same check, leaving the same report, returning its messages in order
/// with what each is about; none when the resume passed.
std::vector<CheckFinding> checkResumeFindings(Form& form);

/// The messages of a report that checkResume made, in order; none when the
/// resume passed.
std::vector<GbkString> checkReportMessages(std::string_view report);

/// Appends one message to form.state.checkMessages, after a line feed (10)
/// unless the report is still empty.
void addCheckMessage(Form& form, std::string_view message);

} // namespace velmora

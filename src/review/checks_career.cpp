// Career: the date of starting work and the current post against the resume.

#include "review/review_checks.h"

#include <array>

namespace velmora::review {
namespace {

// Words of an entry spent studying (or waiting for a post), which is no work.
constexpr std::array<std::u16string_view, 8> kStudyWords{
    u"学习", u"读书", u"就读", u"学生", u"求学", u"上学", u"肄业", u"待业",
};

bool isStudy(const QString& text)
{
    for (std::u16string_view word : kStudyWords)
        if (text.contains(view(word)))
            return true;
    return false;
}

// The posts of 现任职务 apart: "市委常委、组织部部长" gives both; a note in
// brackets ("（正处级）") is passed over.
QStringList postsOf(const QString& posts)
{
    QStringList parts;
    QString part;
    for (QChar c : withoutSpaces(outsideBrackets(posts))) {
        if (c == u'、' || c == u'，' || c == u',' || c == u'；' || c == u';') {
            if (!part.isEmpty())
                parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.isEmpty())
        parts << part;
    return parts;
}

} // namespace

void checkWorkDateInResume(const ReviewFacts& facts, RuleReport& report)
{
    const auto& work = facts.work();
    if (!work)
        return;
    for (const ResumeEntry& entry : facts.resume().entries) {
        if (isStudy(outsideBrackets(entry.text)))
            continue;
        if (entry.start.valid() && work->lastMonth() < entry.start.yearMonth().firstMonth())
            report.add({"MemGongZuo", "MemJianLi"},
                       {work->shown(), entry.start.properForm(), QString::number(entry.firstLine + 1)},
                       {entry.firstLine});
        return;
    }
}

void checkCurrentPost(const ReviewFacts& facts, RuleReport& report)
{
    const QString posts = facts.trimmed("MemXianRen");
    const auto& entries = facts.resume().entries;
    if (posts.isEmpty() || entries.empty())
        return;
    const ResumeEntry& last = entries.back();
    const QString text = withoutSpaces(last.text);
    for (const QString& post : postsOf(posts)) {
        if (!text.contains(post)) {
            std::vector<int> lines;
            for (int line = last.firstLine; line <= last.lastLine; ++line)
                lines.push_back(line);
            report.add({"MemXianRen", "MemJianLi"}, {posts, QString::number(last.firstLine + 1)},
                       std::move(lines));
            return;
        }
    }
}

} // namespace velmora::review

#include "batch/roster.h"

#include "base/error.h"
#include "batch/roster_csv.h"
#include "batch/roster_xlsx.h"

#include <QFileInfo>

#include <algorithm>

namespace velmora {

std::vector<RosterHead> rosterHeads(const RosterOptions& options)
{
    std::vector<RosterHead> heads{
        {QStringLiteral("序号")},
        {QStringLiteral("姓名")},
        {QStringLiteral("性别")},
        {QStringLiteral("民族")},
        {QStringLiteral("出生年月")},
        {QStringLiteral("年龄")},
        {QStringLiteral("籍贯")},
        {QStringLiteral("入党时间")},
        {QStringLiteral("参加工作时间")},
        {QStringLiteral("全日制教育"), {QStringLiteral("学历"), QStringLiteral("学位")}},
        {QStringLiteral("毕业院校系及专业")},
        {QStringLiteral("在职教育"), {QStringLiteral("学历"), QStringLiteral("学位")}},
        {QStringLiteral("毕业院校系及专业")},
        {QStringLiteral("专业技术职务")},
        {QStringLiteral("现任职务")},
        {QStringLiteral("拟任职务")},
        {QStringLiteral("拟免职务")},
    };
    if (options.withReview)
        heads.push_back({QStringLiteral("审核")});
    return heads;
}

int rosterColumnCount(const RosterOptions& options)
{
    int columns = 0;
    for (const RosterHead& head : rosterHeads(options))
        columns += std::max(1, int(head.subheads.size()));
    return columns;
}

QStringList rosterCells(const FormRecord& r, int number, const RosterOptions& options)
{
    QStringList cells{QString::number(number),
                      r.name,
                      r.sex,
                      r.ethnicity,
                      r.birthMonth,
                      r.age,
                      r.nativePlace,
                      r.joinedParty,
                      r.startedWork,
                      r.fullTimeEducation,
                      r.fullTimeDegree,
                      r.fullTimeSchools,
                      r.inServiceEducation,
                      r.inServiceDegree,
                      r.inServiceSchools,
                      r.technicalPost,
                      r.currentPost,
                      r.proposedPost,
                      r.removedPost};
    if (options.withReview)
        cells << r.reviewText();
    return cells;
}

bool isRosterNumber(const QString& text, int column)
{
    constexpr int kAgeColumn = 5;
    return (column == 0 || column == kAgeColumn) && !text.isEmpty() && text.size() <= 9 &&
           std::ranges::all_of(text, [](QChar c) { return c.isDigit(); });
}

bool RosterWriter::isRosterPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"xlsx" || suffix == u"csv";
}

std::unique_ptr<RosterWriter> RosterWriter::create(const QString& path, const RosterOptions& options)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx")
        return createXlsxRosterWriter(path, options);
    if (suffix == u"csv")
        return createCsvRosterWriter(path, options);
    throw Error(QStringLiteral("花名册只能写成 .xlsx 或 .csv：%1").arg(path).toStdString());
}

} // namespace velmora

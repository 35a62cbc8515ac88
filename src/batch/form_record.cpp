#include "batch/form_record.h"

#include "base/text_helpers.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "print/print_report.h"
#include "resume/resume_checker.h"

#include <QFileInfo>

#include <exception>

namespace velmora {

namespace {

QString cellText(std::string_view gbkText)
{
    QString text = gbk::toUnicode(gbkText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString dateText(std::string_view gbkText)
{
    return cellText(formatYearMonth(deleteAll(gbkText, '.')));
}

void fillFields(FormRecord& record, const Form& form)
{
    const auto text = [&form](std::string_view control) { return cellText(form.text(control)); };
    record.name = text("MemXingMing");
    record.sex = text("MemXingBie");
    record.ethnicity = text("MemMinZu");
    record.birthMonth = dateText(form.text("MemShengYue"));
    record.age = cellText(printedAge(form.text("MemShengYue"), form.text("MemJiSuan")));
    record.nativePlace = text("MemJiGuan");
    record.joinedParty = dateText(form.text("MemRuDang"));
    record.startedWork = dateText(form.text("MemGongZuo"));
    record.fullTimeEducation = cellText(trim(form.text("MemQuanRiXueli")));
    record.fullTimeDegree = cellText(trim(form.text("MemQuanRiXueWei")));
    record.fullTimeSchools =
        cellText(printedSchools(form.text("MemQuanRiBiYe1"), form.text("MemQuanRiBiYe2")));
    record.inServiceEducation = cellText(trim(form.text("MemZaiZhiXueLi")));
    record.inServiceDegree = cellText(trim(form.text("MemZaiZhiXueWei")));
    record.inServiceSchools =
        cellText(printedSchools(form.text("MemZaiZhiBiYe1"), form.text("MemZaiZhiBiYe2")));
    record.technicalPost = text("MemJiShu");
    record.currentPost = text("MemXianRen");
    record.proposedPost = text("MemNiRen");
    record.removedPost = text("MemNiMian");
}

} // namespace

QString FormRecord::resumeCheckText() const
{
    if (error)
        return QStringLiteral("无法读取：") + *error;
    if (resumeFaults < 0)
        return {};
    return resumeFaults == 0 ? QStringLiteral("通过") : QStringLiteral("%1 处问题").arg(resumeFaults);
}

FormRecord readFormRecord(const QString& path, bool withResumeCheck)
{
    FormRecord record;
    record.path = path;
    const QFileInfo info(path);
    record.label = info.fileName();
    record.modified = info.lastModified();
    try {
        MemoryForm form;
        loadLrmTexts(form, path);
        fillFields(record, form);
        if (withResumeCheck)
            record.resumeFaults = int(checkReportMessages(checkResume(form)).size());
    } catch (const std::exception& error) {
        record = FormRecord{path, record.label, record.modified, QString::fromUtf8(error.what())};
    }
    return record;
}

const QStringList& summaryColumnHeads()
{
    static const QStringList heads{
        QStringLiteral("序号"),     QStringLiteral("姓名"),     QStringLiteral("性别"),
        QStringLiteral("出生年月"), QStringLiteral("年龄"),     QStringLiteral("民族"),
        QStringLiteral("籍贯"),     QStringLiteral("现任职务"), QStringLiteral("拟任职务"),
        QStringLiteral("拟免职务"), QStringLiteral("简历检查"), QStringLiteral("修改时间"),
        QStringLiteral("文件"),
    };
    return heads;
}

QString summaryText(const FormRecord& record, SummaryColumn column, int number)
{
    switch (column) {
    case SummaryColumn::Number:
        return QString::number(number);
    case SummaryColumn::ResumeCheck:
        return record.resumeCheckText();
    case SummaryColumn::Modified:
        return record.modified.isValid() ? record.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                         : QString();
    case SummaryColumn::File:
        return record.label;
    case SummaryColumn::Name:
        return record.name;
    case SummaryColumn::Sex:
        return record.sex;
    case SummaryColumn::BirthMonth:
        return record.birthMonth;
    case SummaryColumn::Age:
        return record.age;
    case SummaryColumn::Ethnicity:
        return record.ethnicity;
    case SummaryColumn::NativePlace:
        return record.nativePlace;
    case SummaryColumn::CurrentPost:
        return record.currentPost;
    case SummaryColumn::ProposedPost:
        return record.proposedPost;
    case SummaryColumn::RemovedPost:
        return record.removedPost;
    }
    return {};
}

} // namespace velmora

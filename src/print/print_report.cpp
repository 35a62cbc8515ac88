/*
 * Fills a report template from a form. preparePrintReport obtains the report, from a template file
 * or as a copy of a blank one, and fillPrintReport does the rest: it computes the texts, finds
 * their objects, then sets photo, memos, résumé and PDF metadata. printMemoTexts and
 * requireObjects give lists that match by index, so neither may skip or reorder entries. Form
 * texts are GBK and become Unicode as they are handed to the report.
 */
#include "print/print_report.h"

#include "base/error.h"
#include "base/text_helpers.h"
#include "document/field_table.h"
#include "picture/photo_image.h"
#include "picture/photo_jpeg.h"
#include "print/report_template.h"

#include <QStringList>

#include <array>

namespace velmora {

namespace {

using report::MemoObject;
using report::PictureObject;
using report::RichTextObject;

// These names must match the template's objects. A missing picture object is tolerated, a missing
// résumé object is an error.
constexpr char kPictureObject[] = "PicZhaoPian";
constexpr char kResumeObject[] = "memJianLi";
constexpr std::string_view kLineBreak = "\r\n";

// Education level and degree: one line each when both are filled.
GbkString joinEducation(std::string_view first, std::string_view second)
{
    // With one part empty the other stands alone, without a stray line break; with both empty the
    // result is empty.
    const GbkString a = trim(first);
    const GbkString b = trim(second);
    return !a.empty() && !b.empty() ? a + GbkString(kLineBreak) + b : a + b;
}

// A status of four characters or more breaks after its second character.
// Trimmed first: leading spaces would otherwise be broken off on a line of
// their own.
GbkString politicalStatus(std::string_view text)
{
    const GbkString status = trim(text);
    // The size is in bytes and a Chinese character takes two in GBK, so 8 stands for four
    // characters. The four of "中共党员" are split in two lines, while "群众", 4 bytes, stays whole.
    return status.size() < 8 ? status : insertLineBreakAt(status, 2);
}

// ("memXingMing", 3) gives "memXingMing3". Used for template objects and form fields alike, which
// share this numbering.
std::string memberName(std::string_view stem, int member)
{
    return std::string(stem) + std::to_string(member);
}

// The memo object of each text, in their order; names every memo or
// rich-text object the template lacks, so that one message tells the
// template's author all that is to be mended.
std::vector<MemoObject*> requireObjects(const report::Report& report, const std::vector<PrintMemo>& memos)
{
    // May hold nulls while the names are gathered; the throw below keeps such a list from being
    // returned.
    std::vector<MemoObject*> objects;
    objects.reserve(memos.size());
    QStringList missing;
    for (const PrintMemo& memo : memos) {
        const QString name = QString::fromStdString(memo.object);
        objects.push_back(report.find<MemoObject>(name));
        if (!objects.back())
            missing.append(name);
    }
    // Checked apart from the memos because it is a rich-text object. Its pointer is not returned:
    // fillPrintReport looks it up again and relies on this check to use it without a null test.
    if (!report.find<RichTextObject>(QString::fromLatin1(kResumeObject)))
        missing.append(QString::fromLatin1(kResumeObject));
    if (!missing.isEmpty())
        throw Error(QStringLiteral("打印模板 %1 缺少对象：%2")
                        .arg(report.sourcePath, missing.join(u'、'))
                        .toStdString());
    return objects;
}

} // namespace

// Picks the style for a résumé of that many lines: the more lines, the smaller the two values.
// Above 33 lines there is none, and the caller leaves the template's own style in place.
std::optional<ResumeStyle> resumeStyleForLines(int lineCount)
{
    struct Row {
        int upToLines;
        ResumeStyle style;
    };
    static constexpr std::array table{
        Row{19, {14, 128}}, Row{21, {13, 116}}, Row{25, {12, 108}},
        Row{27, {11, 98}},  Row{31, {10, 90}},  Row{33, {9, 82}},
    };
    // The first row that is large enough wins, so the rows must stay in ascending order. 22 lines
    // pass 19 and 21 and stop at 25, giving {12, 108}.
    for (const Row& row : table) {
        if (lineCount <= row.upToLines)
            return row.style;
    }
    return std::nullopt;
}

// Pairs each template object with its finished text. Object names begin with "mem" and form fields
// with "Mem"; the case matters when adding one. An object listed here becomes mandatory in the
// template, because requireObjects rejects a template without it.
std::vector<PrintMemo> printMemoTexts(const Form& form)
{
    // Converted from UTF-8 once, since the pieces are joined with GBK form texts.
    static const GbkString ageOpen = gbk::fromUtf8("（");
    static const GbkString ageClose = gbk::fromUtf8("岁）");
    const auto field = [&form](std::string_view control) { return form.text(control); };
    // The one reference for the person's age and for those of the family, so that all ages on a
    // form are counted to the same point.
    const GbkString reference = field("MemJiSuan");

    const GbkString birthMonth = formatYearMonth(field("MemShengYue"));
    const GbkString ageLine = ageOpen + printedAge(field("MemShengYue"), reference) + ageClose;

    std::vector<PrintMemo> memos{
        {"memXingMing", spaceTwoCharName(field("MemXingMing"))},
        {"memXingBie", field("MemXingBie")},
        {"memMinZu", field("MemMinZu")},
        {"memJiGuan", field("MemJiGuan")},
        {"memChuSheng", field("MemChuSheng")},
        {"memShengYue", birthMonth.empty() ? ageLine : birthMonth + GbkString(kLineBreak) + ageLine},
        {"memRuDang", formatYearMonth(field("MemRuDang"))},
        {"memGongZuo", formatYearMonth(field("MemGongZuo"))},
        {"memJianKang", field("MemJianKang")},
        {"memJiShu", field("MemJiShu")},
        {"memTeChang", field("MemTeChang")},
        {"memQuanRiJiaoYu", joinEducation(field("MemQuanRiXueli"), field("MemQuanRiXueWei"))},
        {"memQuanRiBiYe", printedSchools(field("MemQuanRiBiYe1"), field("MemQuanRiBiYe2"))},
        {"memZaiZhiJiaoYu", joinEducation(field("MemZaiZhiXueLi"), field("MemZaiZhiXueWei"))},
        {"memZaiZhiBiYe", printedSchools(field("MemZaiZhiBiYe1"), field("MemZaiZhiBiYe2"))},
        {"memXianRen", field("MemXianRen")},
        {"memNiRen", field("MemNiRen")},
        {"memNiMian", field("MemNiMian")},
        {"memJiangCheng", field("MemJiangCheng")},
        {"memKaoHe", field("MemKaoHe")},
        {"memLiYou", field("MemLiYou")},
    };
    // Members count from 1, which keeps "memXingMing1" distinct from the person's own
    // "memXingMing". The age object memNianLing is computed from the field MemShengRi, so those
    // two stems differ.
    for (int member = 1; member <= kFamilyMembers; ++member) {
        const auto memberField = [&](std::string_view stem) { return field(memberName(stem, member)); };
        memos.push_back({memberName("memChengWei", member), memberField("MemChengWei")});
        memos.push_back({memberName("memXingMing", member), spaceTwoCharName(memberField("MemXingMing"))});
        memos.push_back(
            {memberName("memNianLing", member), printedAge(memberField("MemShengRi"), reference)});
        memos.push_back({memberName("memZhengZhi", member), politicalStatus(memberField("MemZhengZhi"))});
        memos.push_back({memberName("memDanWei", member), memberField("MemDanWei")});
    }
    return memos;
}

report::PdfMetadata formPdfMetadata(const Form& form)
{
    // One line each, as a document's properties show them.
    const auto field = [&form](const char* name) { return gbk::toUnicode(form.text(name)).simplified(); };
    report::PdfMetadata metadata;
    const QString name = field("MemXingMing");
    // Without a name the title is the form's name alone, with no leading space.
    metadata.title = name.isEmpty() ? kFormName : name + QLatin1Char(' ') + kFormName;
    QStringList proposals;
    // Each proposal appears only when filled in. Both give "拟任…；拟免…"; with neither, the subject
    // falls back to the form's name.
    if (const QString appoint = field("MemNiRen"); !appoint.isEmpty())
        proposals << QStringLiteral("拟任") + appoint;
    if (const QString remove = field("MemNiMian"); !remove.isEmpty())
        proposals << QStringLiteral("拟免") + remove;
    metadata.subject = proposals.isEmpty() ? kFormName : proposals.join(QStringLiteral("；"));
    // Not the reporting unit nor the person who filled the form in: the
    // printed form leaves them out, so its PDF does too.
    metadata.author = report::documentAuthor();
    return metadata;
}

// For several forms in one PDF: it takes no form, so no single person's name or proposals end up
// in the properties.
report::PdfMetadata formsPdfMetadata()
{
    return {kFormName, kFormName, report::documentAuthor()};
}

void fillPrintReport(report::Report& report, const Form& form, int resumeLineCount)
{
    const std::vector<PrintMemo> memos = printMemoTexts(form);
    // Runs before anything is set, so a template that lacks objects throws with the report still
    // unchanged.
    const std::vector<MemoObject*> objects = requireObjects(report, memos);

    // The photo is optional: no picture object, or any failure, prints the
    // report without it.
    try {
        if (auto* picture = report.find<PictureObject>(QString::fromLatin1(kPictureObject))) {
            // A JPEG is decoded only where it is drawn other than into a PDF.
            const std::optional<Photo>& photo = form.photo();
            // A stored JPEG is passed on as bytes with its header. Any other photo is decoded to
            // an image, and a form without one hands over a null image.
            if (const auto stored = photo ? storedJpeg(*photo) : std::nullopt)
                picture->setJpeg(stored->first, stored->second);
            else
                picture->setPicture(photo ? photoImage(*photo) : QImage());
        }
    } catch (...) {
    }

    // Both lists have the same length and order, and requireObjects has ruled out null pointers.
    for (std::size_t i = 0; i < memos.size(); ++i)
        objects[i]->setText(gbk::toUnicode(memos[i].text));

    auto* resume = report.find<RichTextObject>(QString::fromLatin1(kResumeObject));
    // With more than 33 lines no style is found, and the indent and font size set in the template
    // stay.
    if (const std::optional<ResumeStyle> style = resumeStyleForLines(resumeLineCount)) {
        resume->setHangingIndent(style->hangingIndent);
        resume->setFontSize(style->fontSize);
    }
    resume->setText(gbk::toUnicode(form.text("MemJianLi")));
    report.metadata = formPdfMetadata(form);
}

// Reads the template file on each call. For many forms, the overload below starts from a report
// already loaded.
report::Report preparePrintReport(const Form& form, int resumeLineCount, const QString& templatePath)
{
    report::Report report = report::loadReportTemplate(templatePath);
    fillPrintReport(report, form, resumeLineCount);
    return report;
}

// Fills a copy, and `blank` is taken as const so that one loaded template can serve form after
// form.
report::Report preparePrintReport(const Form& form, int resumeLineCount, const report::Report& blank)
{
    report::Report report = blank;
    fillPrintReport(report, form, resumeLineCount);
    return report;
}

} // namespace velmora

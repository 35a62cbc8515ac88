#include "base/error.h"
#include "base/text_helpers.h"
#include "document/field_limits.h"
#include "document/field_table.h"
#include "document/lrm_fields.h"
#include "document/lrm_file.h"
#include "files/atomic_save.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QStringList>

#include <algorithm>
#include <string>

namespace velmora {
namespace {

constexpr std::string_view kFullWidthAt = "\xA3\xC0";    // ＠
constexpr std::string_view kFullWidthHash = "\xA3\xA3";  // ＃
constexpr std::string_view kFullWidthQuote = "\xA3\xA2"; // ＂

// A value between double quotes: its own double quotes are doubled, which the
// reader takes as one. NUL and byte 26 would end the record for the reader,
// and no edit box can hold them anyway.
GbkString quotedField(std::string_view value, bool& adjusted)
{
    GbkString out = "\"";
    for (char byte : value) {
        if (byte == '\0' || byte == '\x1A') {
            adjusted = true;
            continue;
        }
        out += byte;
        if (byte == '"')
            out += '"';
    }
    out += '"';
    return out;
}

// An entry of a list field in a form that reads back in its place: the
// separators become their full-width forms, control bytes are dropped, and a
// leading double quote (which would start a quoted item) becomes "＂".
GbkString listEntry(std::string_view value, bool hashIsSeparator, bool& adjusted)
{
    // The reader drops spaces before it splits, so characters pair up here as
    // if the spaces were not there; a space is written where it stands.
    GbkString out;
    out.reserve(value.size());
    std::size_t openLead = GbkString::npos; // a lead byte still waiting for its second byte
    for (char byte : value) {
        if (byte == ' ') {
            out += byte;
        } else if (static_cast<unsigned char>(byte) < 32) {
            adjusted = true;
        } else if (openLead != GbkString::npos) {
            out += byte;
            openLead = GbkString::npos;
        } else if (gbk::isLeadByte(byte)) {
            openLead = out.size();
            out += byte;
        } else if (byte == '@') {
            out += kFullWidthAt;
            adjusted = true;
        } else if (byte == '#' && hashIsSeparator) {
            out += kFullWidthHash;
            adjusted = true;
        } else {
            out += byte;
        }
    }
    if (openLead != GbkString::npos) {
        out.erase(openLead, 1); // half a character at the end would swallow the separator
        adjusted = true;
    }
    const std::size_t first = out.find_first_not_of(' ');
    if (first != GbkString::npos && out[first] == '"') {
        out.replace(first, 1, kFullWidthQuote);
        adjusted = true;
    }
    return out;
}

class RecordBuilder {
public:
    RecordBuilder(const Form& form, LrmWriteReport* report) : form_(form), report_(report) {}

    GbkString build()
    {
        GbkString record;
        for (int field = 0; field < lrm::kFieldCount; ++field) {
            if (field > 0)
                record += ',';
            record += fieldText(field);
        }
        return record;
    }

private:
    GbkString fieldText(int field)
    {
        if (const auto plain = std::ranges::find(lrm::kPlainFields, field, &lrm::PlainField::field);
            plain != lrm::kPlainFields.end()) {
            bool adjusted = false;
            const GbkString value = form_.text(plain->control);
            GbkString text = quotedField(value, adjusted);
            note(plain->control, value, adjusted);
            return text;
        }
        if (const auto education = std::ranges::find(lrm::kEducationLists, field, &lrm::EducationList::field);
            education != lrm::kEducationLists.end()) {
            const auto& c = education->controls;
            return quoted(entry(c[0], true) + "#" + entry(c[1], true) + "@" + entry(c[2], true) + "#" +
                          entry(c[3], true));
        }
        if (const auto family = std::ranges::find(lrm::kFamilyLists, field, &lrm::FamilyList::field);
            family != lrm::kFamilyLists.end()) {
            GbkString text;
            for (int member = 1; member <= kFamilyMembers; ++member) {
                if (member > 1)
                    text += '@';
                text += entry(familyControl(family->prefix, member), false);
            }
            return quoted(text + "@@@");
        }
        return "\"\""; // fields 12 to 15
    }

    GbkString entry(std::string_view control, bool hashIsSeparator)
    {
        bool adjusted = false;
        const GbkString value = form_.text(control);
        GbkString text = listEntry(value, hashIsSeparator, adjusted);
        note(controlName(control), value, adjusted);
        return text;
    }

    static GbkString quoted(const GbkString& text)
    {
        bool unused = false;
        return quotedField(text, unused);
    }

    // Family controls are built from their prefix; the report keeps the
    // field table's own name, which outlives this builder.
    static std::string_view controlName(std::string_view control)
    {
        for (const FieldSpec& field : textFields())
            if (field.control == control)
                return field.control;
        return {};
    }

    static std::string familyControl(std::string_view prefix, int member)
    {
        return std::string(prefix) + std::to_string(member);
    }

    void note(std::string_view control, std::string_view value, bool adjusted)
    {
        if (!report_)
            return;
        if (adjusted)
            report_->adjustedControls.push_back(controlName(control));
        if (gbk::hasNonGbkCharacters(value))
            report_->nonGbkControls.push_back(controlName(control));
    }

    const Form& form_;
    LrmWriteReport* report_;
};

} // namespace

GbkString buildLrmRecord(const Form& form, LrmWriteReport* report)
{
    return RecordBuilder(form, report).build();
}

LrmWriteReport writeLrmFiles(const Form& form, const QString& path)
{
    checkFieldLimits(form);
    LrmWriteReport report;
    const GbkString record = buildLrmRecord(form, &report) + "\r\n";
    std::vector<FileContent> files{{path, QByteArray(record.data(), static_cast<qsizetype>(record.size()))}};
    if (const std::optional<Photo>& photo = form.photo())
        files.push_back({formPhotoFile(path), photo->bytes});
    saveFilesAtomically(files);
    return report;
}

namespace {

// "保存" stores the form whole: saved without a photo, it must not be read
// back with the photo file that stood beside its file (the one the user
// removed, or another person's when saved over their form). A photo file
// the form could not read when opened from there stays: dropping it was
// never the user's choice.
LrmWriteReport saveWholeForm(const Form& form, const QString& path)
{
    LrmWriteReport report = writeLrmFiles(form, path);
    if (form.photo())
        return report;
    const QString former = formPhotoFile(path);
    if (former != form.state.unreadablePhoto && fileStatus(former).isRegular() && !removeTree(former))
        throw WriteError(QStringLiteral("任免表已保存，但无法删除原来的照片文件 %1，重新打开时会显示该照片")
                             .arg(displayPath(former))
                             .toStdString());
    return report;
}

} // namespace

SaveResult saveLrm(Form& form, const ChooseSavePath& choosePath)
{
    SaveResult result;
    if (form.state.editMode == EditMode::Add) {
        const QString path = choosePath();
        if (path.isEmpty())
            return result;
        result.report = saveWholeForm(form, path);
        form.state.editMode = EditMode::Edit;
        form.state.fileName = path;
        form.setCaption(path);
    } else if (form.state.editMode == EditMode::Edit) {
        result.report = saveWholeForm(form, form.state.fileName);
    } else {
        return result; // the form's file failed to load: never overwrite it
    }
    result.written = true;
    form.noteStateChange();
    return result;
}

SaveResult saveLrmAs(Form& form, const ChooseSavePath& choosePath)
{
    form.state.editMode = EditMode::Add;
    form.noteStateChange();
    return saveLrm(form, choosePath);
}

QString lrmSaveNotes(const LrmWriteReport& report)
{
    QStringList notes;
    if (!report.adjustedControls.empty())
        notes << QStringLiteral("以下项目含有文件格式不能保存的字符，已调整后保存：%1")
                     .arg(fieldDisplayList(report.adjustedControls));
    if (!report.nonGbkControls.empty())
        notes << QStringLiteral("以下项目含有GBK字符集以外的字符，已按GB18030保存，"
                                "其他程序可能无法正确显示：%1")
                     .arg(fieldDisplayList(report.nonGbkControls));
    return notes.join(u'\n');
}

} // namespace velmora

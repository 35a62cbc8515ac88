#include "document/lrm_file.h"

#include "base/error.h"
#include "base/text_helpers.h"
#include "document/field_limits.h"
#include "document/lrm_fields.h"
#include "files/atomic_save.h"
#include "files/capped_file.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <algorithm>
#include <string>

namespace velmora {
namespace {

// The list access of the reader: a missing item stops the reading with the
// index it asked for, in the user's words ("第 18 项缺失").
const GbkString& item(const std::vector<GbkString>& items, std::size_t index)
{
    if (index >= items.size())
        throw DamagedFileError("第 " + std::to_string(index) + " 项缺失");
    return items[index];
}

const lrm::PlainField* plainField(int field)
{
    const auto found = std::ranges::find(lrm::kPlainFields, field, &lrm::PlainField::field);
    return found == lrm::kPlainFields.end() ? nullptr : &*found;
}

// Sets a control from the record; a text beyond the control's limit is no
// real form's.
void setField(Form& form, std::string_view control, const GbkString& text)
{
    if (const auto fault = fieldLengthFault(control, text))
        throw DamagedFileError(fault->toStdString());
    form.setText(control, text);
}

// The lists are split only as far as the items the form has: a field of
// millions of separators costs no more than its own bytes.
void readEducationList(Form& form, const lrm::EducationList& list, std::string_view value)
{
    const std::vector<GbkString> parts = splitDelimited(deleteAll(value, ' '), '@', 2);
    for (std::size_t row = 0; row < 2; ++row) {
        const std::vector<GbkString> lines = splitDelimited(item(parts, row), '#', 2);
        for (std::size_t line = 0; line < 2; ++line)
            setField(form, list.controls[row * 2 + line], item(lines, line));
    }
}

void readFamilyList(Form& form, const lrm::FamilyList& list, std::string_view value)
{
    const std::vector<GbkString> members = splitDelimited(deleteAll(value, ' '), '@', kFamilyMembers);
    for (int member = 1; member <= kFamilyMembers; ++member)
        setField(form, std::string(list.prefix) + std::to_string(member), item(members, member - 1));
}

// Reads a file as text lines: every CR is dropped, LF ends a line, a byte 26
// ends the file, and every line gets CR LF.
GbkString readLines(const QString& path)
{
    const CappedRead read = readFileCapped(path, kMaxLrmFileBytes);
    switch (read.status) {
    case CappedRead::Status::Ok:
        break;
    case CappedRead::Status::CannotOpen:
        throw Error(
            QStringLiteral("无法打开文件 %1：%2").arg(displayPath(path), read.errorString).toStdString());
    case CappedRead::Status::TooLarge:
        throw Error(QStringLiteral("文件 %1 太大（超过 %2 字节），不是任免表文件")
                        .arg(displayPath(path))
                        .arg(kMaxLrmFileBytes)
                        .toStdString());
    case CappedRead::Status::ReadError:
        throw Error(
            QStringLiteral("无法读取文件 %1：%2").arg(displayPath(path), read.errorString).toStdString());
    }
    const QByteArray& bytes = read.bytes;

    std::string_view data(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    data = data.substr(0, std::min(data.size(), data.find('\x1A')));
    GbkString text;
    text.reserve(data.size() + 64);
    std::size_t lineStart = 0;
    while (lineStart < data.size()) {
        std::size_t lineEnd = data.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = data.size();
        std::string_view line = data.substr(lineStart, lineEnd - lineStart);
        for (std::size_t cr; (cr = line.find('\r')) != std::string_view::npos; line.remove_prefix(cr + 1))
            text.append(line.substr(0, cr));
        text.append(line);
        text += "\r\n";
        lineStart = lineEnd + 1;
    }
    return text;
}

} // namespace

void parseLrmText(Form& form, std::string_view text)
{
    const std::vector<GbkString> fields = splitDelimited(text, ',', lrm::kFieldCount);
    for (int field = 0; field < lrm::kFieldCount; ++field) {
        if (field >= 12 && field <= 15)
            continue;
        if (const auto* plain = plainField(field)) {
            const GbkString& value = item(fields, field);
            setField(form, plain->control, plain->dropPoints ? deleteAll(value, '.') : value);
        } else if (const auto education =
                       std::ranges::find(lrm::kEducationLists, field, &lrm::EducationList::field);
                   education != lrm::kEducationLists.end()) {
            readEducationList(form, *education, item(fields, field));
        } else {
            const auto family = std::ranges::find(lrm::kFamilyLists, field, &lrm::FamilyList::field);
            readFamilyList(form, *family, item(fields, field));
        }
    }
    form.focusControl("MemXingMing");
}

QString photoFilePath(const QString& lrmPath, bool existing)
{
    // Plain text work on the path: it keeps its bytes (file_path.h).
    const qsizetype nameStart = lrmPath.lastIndexOf(u'/') + 1;
    const qsizetype dot = lrmPath.lastIndexOf(u'.');
    const QString stem = dot >= nameStart ? lrmPath.left(dot) : lrmPath; // also the dot of an empty extension
    const QString path = stem + QStringLiteral(".Pic");
    if (!existing || fileStatus(path).exists())
        return path;

    // The extension is matched without regard to case: try its spellings.
    const QString extension = QStringLiteral(".pic");
    for (int mask = 0; mask < 8; ++mask) {
        QString candidate = extension;
        for (int letter = 0; letter < 3; ++letter)
            if (mask & (1 << letter))
                candidate[letter + 1] = candidate[letter + 1].toUpper();
        if (fileStatus(stem + candidate).exists())
            return stem + candidate;
    }
    return path;
}

QString formPhotoFile(const QString& lrmPath)
{
    return photoFilePath(resolveSymbolicLinks(lrmPath), true);
}

void loadLrmTexts(Form& form, const QString& path)
{
    parseLrmText(form, readLines(path));
}

LrmLoadReport loadLrmFile(Form& form, const QString& path)
{
    loadLrmTexts(form, path);
    return loadLrmPhoto(form, path);
}

LrmLoadReport loadLrmPhoto(Form& form, const QString& path)
{
    const LrmLoadReport report{saveWasInterrupted(path)};
    readLrmPhoto(form, path);
    return report;
}

void readLrmPhoto(Form& form, const QString& path)
{
    // A missing, unreadable or undecodable photo means no photo, silently.
    // Anything but a regular file counts as missing too; a file the read
    // took is a regular one.
    const QString photoPath = formPhotoFile(path);
    const CappedRead read = readFileCapped(photoPath, kMaxPhotoFileBytes);
    const bool regular = read.status != CappedRead::Status::CannotOpen || fileStatus(photoPath).isRegular();
    form.state.unreadablePhoto = regular ? photoPath : QString();
    const QByteArray& bytes = read.bytes;
    if (bytes.isEmpty())
        return;
    std::optional<Photo> photo = form.photo();
    try {
        loadPhotoFromStream(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                            photo);
    } catch (const Error&) {
        photo.reset();
    }
    if (photo)
        form.state.unreadablePhoto.clear();
    form.setPhoto(std::move(photo));
}

QString lrmLoadWarning(const LrmLoadReport& report)
{
    if (!report.photoMayBelongToAnotherSave)
        return {};
    return QStringLiteral("上次保存此表时被中断，照片可能不是与此表同时保存的，请核对照片后重新保存。");
}

} // namespace velmora

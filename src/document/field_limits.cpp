#include "document/field_limits.h"

#include "document/error.h"
#include "document/gbk.h"

#include <QString>

#include <algorithm>

namespace velmora {
namespace {

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += gbk::charLength(text, pos))
        ++count;
    return count;
}

// The large boxes are those of three rows or more.
constexpr int kBoxHeight = 81;

} // namespace

std::size_t maxFieldCharacters(const FieldSpec& field)
{
    if (field.kind == FieldKind::Resume)
        return kMaxResumeCharacters;
    return field.height >= kBoxHeight ? kMaxBoxCharacters : kMaxCellCharacters;
}

std::optional<QString> fieldLengthFault(std::string_view control, std::string_view text)
{
    const auto fields = textFields();
    const auto field = std::ranges::find(fields, control, &FieldSpec::control);
    if (field == fields.end() || text.size() <= maxFieldCharacters(*field))
        return std::nullopt; // no more characters than bytes
    const std::size_t count = characterCount(text);
    const std::size_t limit = maxFieldCharacters(*field);
    if (count <= limit)
        return std::nullopt;
    return QStringLiteral("“%1”（%2）有 %3 个字符，超过了此栏的上限 %4 个字符")
        .arg(QString::fromUtf8(field->label.data(), qsizetype(field->label.size())).simplified(),
             QString::fromUtf8(control.data(), qsizetype(control.size())))
        .arg(count)
        .arg(limit);
}

void checkFieldLimits(const Form& form)
{
    for (const FieldSpec& field : textFields())
        if (const auto fault = fieldLengthFault(field.control, form.text(field.control)))
            throw Error(fault->toStdString());
}

} // namespace velmora

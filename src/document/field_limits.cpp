/*
 * Caps the text of each control, counted in characters of GBK text and not in bytes. The cap
 * follows from a field's kind and height in the field table, and lengthFault serves the check of
 * one control and that of a whole form.
 */
#include "document/field_limits.h"

#include "base/error.h"
#include "base/gbk.h"

#include <QString>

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

std::optional<QString> lengthFault(const FieldSpec& field, std::string_view text)
{
    const std::size_t limit = maxFieldCharacters(field);
    if (text.size() <= limit)
        return std::nullopt; // no more characters than bytes
    // Only now is the walk over the text needed: 2,000 double-byte characters take 4,000 bytes,
    // which is over a cell's limit as bytes but within it as characters.
    const std::size_t count = characterCount(text);
    if (count <= limit)
        return std::nullopt;
    return QStringLiteral("“%1”（%2）有 %3 个字符，超过了此栏的上限 %4 个字符")
        .arg(QString::fromUtf8(field.label.data(), qsizetype(field.label.size())).simplified(),
             QString::fromUtf8(field.control.data(), qsizetype(field.control.size())))
        .arg(count)
        .arg(limit);
}

} // namespace

std::size_t maxFieldCharacters(const FieldSpec& field)
{
    // Tested before the height: the resume box is 361 high and would otherwise get the smaller
    // limit of the large boxes.
    if (field.kind == FieldKind::Resume)
        return kMaxResumeCharacters;
    return field.height >= kBoxHeight ? kMaxBoxCharacters : kMaxCellCharacters;
}

std::optional<QString> fieldLengthFault(std::string_view control, std::string_view text)
{
    // An unknown name has no index and so no fault; the same goes for the photo, which is not a
    // text field.
    const std::optional<std::size_t> index = textFieldIndex(control);
    return index ? lengthFault(textFields()[*index], text) : std::nullopt;
}

void checkFieldLimits(const Form& form)
{
    for (const FieldSpec& field : textFields())
        if (const auto fault = lengthFault(field, form.text(field.control)))
            throw Error(fault->toStdString());
}

} // namespace velmora

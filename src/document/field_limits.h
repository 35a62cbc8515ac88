#pragma once

#include "document/field_table.h"
#include "document/form.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmora {

/// Most characters the resume may hold: about thirty times the longest real
/// resume, and what the editor, printing and export still handle at once.
inline constexpr std::size_t kMaxResumeCharacters = 100'000;
/// The large boxes of the back page (awards, appraisal, reason).
inline constexpr std::size_t kMaxBoxCharacters = 20'000;
/// Every other control: a name, a date, a post, one family cell.
inline constexpr std::size_t kMaxCellCharacters = 2'000;

/// Most characters (a double-byte character counts once) a text control
/// may hold.
std::size_t maxFieldCharacters(const FieldSpec& field);

/// The message naming the field (its label and control) when `text` holds
/// more characters than the control may; nothing otherwise.
std::optional<QString> fieldLengthFault(std::string_view control, std::string_view text);

/// Throws velmora::Error with the fieldLengthFault of the first control of
/// the form that holds too many characters.
void checkFieldLimits(const Form& form);

} // namespace velmora

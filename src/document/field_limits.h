#pragma once

#include "document/field_table.h"
#include "document/form.h"

#include <cstddef>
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

/// Throws velmora::Error naming the field (its label and control) when
/// `text` holds more characters than the control may.
void checkFieldLength(std::string_view control, std::string_view text);

/// checkFieldLength for every text control of the form.
void checkFieldLimits(const Form& form);

} // namespace velmora

#pragma once

// Small pure functions on form texts, shared by the file reader and writer,
// Word exchange, printing and the resume tools. All work on GBK bytes and
// none reports an error.

#include "base/gbk.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

/// Removes every byte of value 32 or less from both ends ("　" stays).
GbkString trim(std::string_view text);

/// Integer text: optional leading spaces, an optional sign, then decimal
/// digits or a hexadecimal number after "$", "x", "X", "0x" or "0X", with
/// nothing after it and a value in the signed 32-bit range.
std::optional<std::int32_t> ToInteger(std::string_view text);

/// Replaces every occurrence of `oldText` (non-empty) that starts on a
/// character boundary; inserted text is not searched again.
GbkString replaceAll(std::string_view text, std::string_view oldText, std::string_view newText);

/// Removes every occurrence of the byte `c`.
GbkString deleteAll(std::string_view text, char c);

/// Length of the text up to the first NUL it holds: the cell cleaners and
/// the list splitter examine no byte behind it and keep what follows as it is.
std::size_t examinedLength(std::string_view text);

/// True when every byte is a digit; true for the empty text.
bool isAllDigits(std::string_view text);
/// Drops non-digits up to the first byte of 129 or more (or NUL); keeps the rest.
GbkString keepDigits(std::string_view text);

/// Splits by one delimiter byte with the double quote as quote character.
/// A reader that uses only the first items passes `maxItems`: the split
/// stops there, with the same first items.
std::vector<GbkString> splitDelimited(std::string_view text, char delimiter,
                                      std::size_t maxItems = std::size_t(-1));
/// splitDelimited by CR, padded to at least two items.
std::vector<GbkString> splitLines(std::string_view text);

/// A name of exactly two double-byte characters gets two spaces between them.
GbkString spaceTwoCharName(std::string_view text);
/// Inserts CR LF behind the n-th character (n >= 1), if there is one.
GbkString insertLineBreakAt(std::string_view text, int n);

/// "197005", "1970.05" or "19700515" to "1970.05"; see the rules in the source.
GbkString formatYearMonth(std::string_view text);
/// Whole years between two year-and-month texts, or empty. A year-only first
/// text counts as January, a year-only second text as December.
GbkString yearsBetween(std::string_view first, std::string_view second);
/// The year of `date` minus `age`, or empty.
GbkString birthYearFromAge(std::string_view date, std::string_view age);

} // namespace velmora

#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

/// Text as forms hold it: bytes in code page 936 (GBK). Positions count
/// bytes; a byte of 129 or more begins a double-byte character.
using GbkString = std::string;

namespace gbk {

/// Decodes for display. Bytes are read as GB18030, which equals GBK for every
/// GBK character; bytes that form no character become U+FFFD.
QString toUnicode(std::string_view bytes);

/// Encodes as GBK. A character without a GBK form is written in its
/// four-byte GB18030 form, never replaced.
GbkString fromUnicode(const QString& text);

/// The same conversions for UTF-8 (the terminal, JSON, literals in our code).
GbkString fromUtf8(std::string_view utf8);
std::string toUtf8(std::string_view bytes);

/// True when the text holds a four-byte GB18030 sequence: a character that
/// GBK itself cannot store.
bool hasNonGbkCharacters(std::string_view bytes);

/// True for a byte that begins a double-byte character.
constexpr bool isLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 129;
}

/// Length of the character that starts at `pos`: 2 for a lead byte with a
/// byte after it, otherwise 1.
constexpr std::size_t charLength(std::string_view text, std::size_t pos)
{
    return isLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

} // namespace gbk
} // namespace velmora

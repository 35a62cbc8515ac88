#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora {

// Little-endian fields of Windows file formats. The caller has checked that
// the bytes lie inside `data`.

inline std::uint16_t readLe16(std::string_view data, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[offset]) |
                                      static_cast<unsigned char>(data[offset + 1]) << 8);
}

inline std::uint32_t readLe32(std::string_view data, std::size_t offset)
{
    return readLe16(data, offset) | static_cast<std::uint32_t>(readLe16(data, offset + 2)) << 16;
}

inline std::int32_t readLe32Signed(std::string_view data, std::size_t offset)
{
    return static_cast<std::int32_t>(readLe32(data, offset));
}

} // namespace velmora

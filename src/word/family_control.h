#pragma once

#include <string>
#include <string_view>

namespace velmora {

/// The control of one family member's column, e.g. ("MemShengRi", 3) gives
/// "MemShengRi3".
inline std::string familyControl(std::string_view column, int member)
{
    return std::string(column) + std::to_string(member);
}

} // namespace velmora

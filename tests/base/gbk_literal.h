#pragma once

#include "base/gbk.h"

// GBK bytes of a UTF-8 literal, for writing Chinese test texts readably.
inline velmora::GbkString G(std::string_view utf8)
{
    return velmora::gbk::fromUtf8(utf8);
}

// GBK text: decoding never fails, and text that decodes without a
// replacement character encodes back to the very same bytes.

#include "base/gbk.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = velmora::gbk::toUnicode(bytes);
    if (!text.contains(QChar::ReplacementCharacter) && velmora::gbk::fromUnicode(text) != bytes)
        std::abort();
    velmora::gbk::hasNonGbkCharacters(bytes);
    return 0;
}

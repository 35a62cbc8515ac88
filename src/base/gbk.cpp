#include "base/gbk.h"

#include <unicode/ucnv.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace velmora::gbk {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// GB18030 reads every GBK character as GBK does and can write every Unicode
// character, so nothing is ever lost or replaced by "?". One converter per
// thread: ICU converters keep state and are not shareable. It is opened by
// the name of its table in ICU's data, without the alias table: looking a
// name up there costs a command more than all it converts. By the alias
// only where no table has that name.
UConverter* gb18030()
{
    thread_local Converter converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        Converter c(ucnv_openPackage(nullptr, "gb18030", &status));
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            c.reset(ucnv_open("GB18030", &status));
        }
        if (U_FAILURE(status))
            throw std::runtime_error("无法使用GB18030编码转换器（ICU）");
        return c;
    }();
    ucnv_reset(converter.get());
    return converter.get();
}

} // namespace

QString toUnicode(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    UConverter* converter = gb18030();
    std::vector<UChar> out(bytes.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        throw std::runtime_error("GB18030 decoding failed");
    return QString(reinterpret_cast<const QChar*>(out.data()), length);
}

GbkString fromUnicode(const QString& text)
{
    if (text.isEmpty())
        return {};
    UConverter* converter = gb18030();
    GbkString out(static_cast<std::size_t>(text.size()) * 4 + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                           reinterpret_cast<const UChar*>(text.utf16()),
                                           static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        throw std::runtime_error("GB18030 encoding failed");
    out.resize(static_cast<std::size_t>(length));
    return out;
}

GbkString fromUtf8(std::string_view utf8)
{
    return fromUnicode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string toUtf8(std::string_view bytes)
{
    return toUnicode(bytes).toStdString();
}

bool hasNonGbkCharacters(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); i += charLength(bytes, i)) {
        // A four-byte GB18030 sequence has a digit where GBK's trail byte is.
        if (isLeadByte(bytes[i]) && i + 1 < bytes.size() && bytes[i + 1] >= '0' && bytes[i + 1] <= '9')
            return true;
    }
    return false;
}

} // namespace velmora::gbk

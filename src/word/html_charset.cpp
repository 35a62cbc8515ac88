#include "word/html_charset.h"

#include "word/ascii_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace velmora {

// The declaration goes into the head (LibreOffice reads it there only), or
// after the html tag, or first.
std::string withDeclaredCharset(std::string_view html, std::string_view charset)
{
    const std::string meta =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + std::string(charset) + "\">";
    const std::string head = ascii::lowered(html.substr(0, 4096));
    std::size_t at = 0;
    for (std::string_view tag : {"<head", "<html"}) {
        if (std::size_t start = head.find(tag); start != std::string::npos) {
            if (std::size_t end = head.find('>', start); end != std::string::npos) {
                at = end + 1;
                break;
            }
        }
    }
    std::string out(html);
    out.insert(at, meta);
    return out;
}

std::string withChineseCharsetUnlessDeclared(std::string_view html)
{
    if (ascii::lowered(html.substr(0, 4096)).find("charset") != std::string::npos)
        return std::string(html);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(QByteArrayView(html.data(), static_cast<qsizetype>(html.size())));
    return utf8.hasError() ? withDeclaredCharset(html, "gb18030") : std::string(html);
}

} // namespace velmora

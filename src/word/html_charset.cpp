/*
 * Settles the encoding of web pages before they are read further, by declaring a charset in the
 * markup or by converting the bytes to UTF-8. Pages that are not valid UTF-8 and name no charset
 * get a GB18030 declaration through withDeclaredCharset, their bytes left as they are. UTF-16
 * input takes the other path: it is decoded, checked to look like markup and re-encoded. The
 * functions share no state.
 */
#include "word/html_charset.h"

#include "word/ascii_text.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace velmora {

// The declaration goes into the head (LibreOffice reads it there only), or
// after the html tag, or first.
std::string withDeclaredCharset(std::string_view html, std::string_view charset)
{
    const std::string meta =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + std::string(charset) + "\">";
    const std::string head = ascii::lowered(html.substr(0, 4096));
    std::size_t at = 0;
    // For "<html><head><title>" the head tag starts at 6 and its '>' is at 11, so the declaration
    // goes in at 12, before the title. A tag whose '>' is not within the first 4096 bytes is
    // passed over for the next choice.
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
    // The decoded text is not used; decoding is what sets the error state tested below.
    const QString decoded = utf8.decode(QByteArrayView(html.data(), static_cast<qsizetype>(html.size())));
    return utf8.hasError() ? withDeclaredCharset(html, "gb18030") : std::string(html);
}

std::optional<std::string> utf8FromUtf16Markup(std::string_view bytes)
{
    // A page begins with '<' (or a space before it): in UTF-16 one of its
    // first two bytes is zero.
    const bool bigEndian =
        bytes.starts_with("\xFE\xFF") || (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0');
    const bool littleEndian =
        bytes.starts_with("\xFF\xFE") || (bytes.size() >= 2 && bytes[0] != '\0' && bytes[1] == '\0');
    if (!bigEndian && !littleEndian)
        return std::nullopt;
    // Stateless makes an incomplete sequence at the end an error, so input with an odd number of
    // bytes is turned down.
    QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    // A byte order mark is not white space, so trimmed() would keep it and the test for '<' would
    // fail.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (!text.trimmed().startsWith(u'<'))
        return std::nullopt;
    // The declaration in the head names UTF-16, which the bytes no longer are.
    const qsizetype headLength = std::min<qsizetype>(text.size(), 4096);
    QString head = text.left(headLength);
    // The longer names go first: replacing "utf-16" before them would turn "utf-16le" into
    // "utf-8le".
    head.replace(QStringLiteral("utf-16le"), QStringLiteral("utf-8"), Qt::CaseInsensitive)
        .replace(QStringLiteral("utf-16be"), QStringLiteral("utf-8"), Qt::CaseInsensitive)
        .replace(QStringLiteral("utf-16"), QStringLiteral("utf-8"), Qt::CaseInsensitive)
        .replace(QStringLiteral("charset=unicode"), QStringLiteral("charset=utf-8"), Qt::CaseInsensitive);
    return (head + text.mid(headLength)).toStdString();
}

} // namespace velmora

#include "files/file_path.h"

#include "base/gbk.h"

#include <QDir>

namespace velmora {
namespace {

constexpr char16_t kEscapeBase = 0xDC00; // U+DC80 … U+DCFF hold the bytes 0x80 … 0xFF

bool isEscapedByte(char16_t unit)
{
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

// Length of the valid UTF-8 sequence at `pos`, or 0 when its first byte
// begins none (overlong forms, surrogates and values beyond U+10FFFF are
// invalid, as the standard says).
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t pos)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (pos + length > bytes.size() || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((at(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = utf8SequenceLength(bytes, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

// Decodes valid UTF-8 and turns each other byte into what `invalidByte`
// makes of it.
template <class InvalidByte> QString decodeUtf8(std::string_view bytes, InvalidByte invalidByte)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = utf8SequenceLength(bytes, pos);
        if (length == 0) {
            text += invalidByte(static_cast<unsigned char>(bytes[pos]));
            ++pos;
        } else {
            text += QString::fromUtf8(bytes.data() + pos, static_cast<qsizetype>(length));
            pos += length;
        }
    }
    return text;
}

// One name of a path as shown: GBK when it decodes whole, else its valid
// UTF-8 with the other bytes escaped.
QString displayName(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QString gbkName = gbk::toUnicode(bytes);
    if (!gbkName.contains(QChar::ReplacementCharacter))
        return gbkName;
    return decodeUtf8(
        bytes, [](unsigned char byte) { return QStringLiteral("\\x%1").arg(byte, 2, 16, QChar(u'0')); });
}

} // namespace

QString pathFromNative(std::string_view bytes)
{
    return decodeUtf8(bytes, [](unsigned char byte) { return QString(QChar(char16_t(kEscapeBase + byte))); });
}

QByteArray nativePath(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0; // the text since the last escaped byte, encoded at once
    const auto flushRun = [&](qsizetype end) {
        bytes += QStringView(path).mid(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        const bool lowAfterHigh = i > 0 && path[i - 1].isHighSurrogate();
        if (isEscapedByte(unit) && !lowAfterHigh) {
            flushRun(i);
            bytes += static_cast<char>(unit - kEscapeBase);
            runStart = i + 1;
        }
    }
    flushRun(path.size());
    return bytes;
}

QString pathFromFileUrl(const QUrl& url)
{
#ifdef _WIN32
    return url.toLocalFile();
#else
    if (!url.isLocalFile())
        return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return pathFromNative(std::string_view(bytes.constData(), std::size_t(bytes.size())));
#endif
}

QString displayPath(const QString& path)
{
    const QByteArray bytes = nativePath(path);
    QString shown;
    qsizetype nameStart = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '/')
            continue;
        if (i > nameStart)
            shown += displayName(
                std::string_view(bytes.constData() + nameStart, static_cast<std::size_t>(i - nameStart)));
        if (i < bytes.size())
            shown += u'/';
        nameStart = i + 1;
    }
    return QDir::toNativeSeparators(shown);
}

} // namespace velmora

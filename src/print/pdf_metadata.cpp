#include "print/pdf_metadata.h"

#include "base/error.h"

#include <QXmlStreamWriter>

#include <velmora_version.h>

#include <optional>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace velmora::report {

namespace {

// Enough for the trailer that follows the last cross-reference table.
constexpr qsizetype kKeptTail = 4096;

// A PDF text string: ASCII as a literal, anything else as UTF-16BE with
// its byte-order mark, which every reader takes.
QByteArray pdfString(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii) {
        QByteArray literal = text.toLatin1();
        literal.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        return '(' + literal + ')';
    }
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

QByteArray pdfDate(const QDateTime& time)
{
    return "(D:" + time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
}

QString xmpDate(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What follows `key` in a dictionary's text, up to the next key or its end.
std::optional<QByteArray> dictionaryValue(QByteArrayView dictionary, QByteArrayView key)
{
    qsizetype at = 0;
    while ((at = dictionary.indexOf(key, at)) >= 0) {
        const qsizetype end = at + key.size();
        // "/Info" must not match "/InfoX"
        if (end < dictionary.size() &&
            (isDigit(dictionary[end]) || QChar::isLetter(uchar(dictionary[end])))) {
            at = end;
            continue;
        }
        qsizetype next = dictionary.indexOf('/', end);
        if (key == "/ID") // its strings hold no slash; the array ends at ']'
            next = dictionary.indexOf(']', end) + 1;
        if (next <= 0)
            next = dictionary.size();
        return dictionary.sliced(end, next - end).trimmed().toByteArray();
    }
    return std::nullopt;
}

struct Trailer {
    qint64 previousXref = -1;
    int size = 0;
    QByteArray root;
    std::optional<int> info;
    std::optional<QByteArray> id;
};

Trailer lastTrailer(QByteArrayView tail)
{
    const qsizetype start = tail.lastIndexOf("trailer");
    const qsizetype startXref = tail.lastIndexOf("startxref");
    if (start < 0 || startXref < start)
        throw Error("PDF 文件尾部不完整，无法写入文档信息");
    const QByteArrayView whole = tail.sliced(start, startXref - start);
    const qsizetype open = whole.indexOf("<<");
    const qsizetype close = whole.lastIndexOf(">>");
    if (open < 0 || close < open)
        throw Error("PDF 文件尾部不完整，无法写入文档信息");
    const QByteArrayView dictionary = whole.sliced(open + 2, close - open - 2);
    Trailer trailer;
    const QByteArrayView offset = tail.sliced(startXref + qsizetype(sizeof "startxref") - 1).trimmed();
    qsizetype digits = 0;
    while (digits < offset.size() && isDigit(offset[digits]))
        ++digits;
    bool ok = false;
    trailer.previousXref = offset.first(digits).toLongLong(&ok);
    const std::optional<QByteArray> size = dictionaryValue(dictionary, "/Size");
    const std::optional<QByteArray> root = dictionaryValue(dictionary, "/Root");
    if (!ok || !size || !root)
        throw Error("PDF 文件尾部不完整，无法写入文档信息");
    trailer.size = size->toInt();
    trailer.root = *root;
    if (const std::optional<QByteArray> info = dictionaryValue(dictionary, "/Info"))
        trailer.info = info->split(' ').value(0).toInt();
    trailer.id = dictionaryValue(dictionary, "/ID");
    return trailer;
}

} // namespace

QString pdfCreator()
{
    return QStringLiteral("Velmora ") + QLatin1String(kVersion);
}

QString documentAuthor()
{
    // Read once: getpwuid is not for several threads, and forms are filled
    // on all cores.
    static const QString author = [] {
#ifdef Q_OS_UNIX
        if (const passwd* account = getpwuid(getuid())) {
            // The comment field: the full name, then office and telephones.
            const QString fullName = QString::fromLocal8Bit(account->pw_gecos).section(u',', 0, 0).trimmed();
            return fullName.isEmpty() ? QString::fromLocal8Bit(account->pw_name) : fullName;
        }
#endif
        const QString name = qEnvironmentVariable("USERNAME");
        return name.isEmpty() ? qEnvironmentVariable("USER") : name;
    }();
    return author;
}

QByteArray xmpPacket(const PdfMetadata& metadata, PdfKind kind, const QDateTime& created)
{
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString xmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    const QString pdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");
    const QString pdfaid = QStringLiteral("http://www.aiim.org/pdfa/ns/id/");

    QByteArray packet = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    QXmlStreamWriter w(&packet);
    w.setAutoFormatting(true);
    w.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    w.writeNamespace(rdf, QStringLiteral("rdf"));
    w.writeNamespace(dc, QStringLiteral("dc"));
    w.writeNamespace(xmp, QStringLiteral("xmp"));
    w.writeNamespace(pdf, QStringLiteral("pdf"));
    if (kind == PdfKind::ArchivePdfA1b)
        w.writeNamespace(pdfaid, QStringLiteral("pdfaid"));
    w.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    w.writeStartElement(rdf, QStringLiteral("RDF"));
    w.writeStartElement(rdf, QStringLiteral("Description"));
    w.writeAttribute(rdf, QStringLiteral("about"), QString());
    w.writeAttribute(xmp, QStringLiteral("CreatorTool"), pdfCreator());
    w.writeAttribute(xmp, QStringLiteral("CreateDate"), xmpDate(created));
    w.writeAttribute(xmp, QStringLiteral("ModifyDate"), xmpDate(created));
    w.writeAttribute(xmp, QStringLiteral("MetadataDate"), xmpDate(created));
    w.writeAttribute(pdf, QStringLiteral("Producer"), pdfCreator());
    if (kind == PdfKind::ArchivePdfA1b) {
        w.writeAttribute(pdfaid, QStringLiteral("part"), QStringLiteral("1"));
        w.writeAttribute(pdfaid, QStringLiteral("conformance"), QStringLiteral("B"));
    }
    w.writeTextElement(dc, QStringLiteral("format"), QStringLiteral("application/pdf"));
    // Title and subject are language alternatives, the author an ordered list.
    const auto property = [&](const QString& name, const QString& container, const QString& text) {
        if (text.isEmpty())
            return;
        w.writeStartElement(dc, name);
        w.writeStartElement(rdf, container);
        w.writeStartElement(rdf, QStringLiteral("li"));
        if (container == QLatin1String("Alt"))
            w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
        w.writeCharacters(text);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    };
    property(QStringLiteral("title"), QStringLiteral("Alt"), metadata.title);
    property(QStringLiteral("description"), QStringLiteral("Alt"), metadata.subject);
    property(QStringLiteral("creator"), QStringLiteral("Seq"), metadata.author);
    w.writeEndElement(); // Description
    w.writeEndElement(); // RDF
    w.writeEndElement(); // xmpmeta
    packet += "\n<?xpacket end=\"w\"?>";
    return packet;
}

QByteArray infoUpdate(QByteArrayView tail, qint64 size, const PdfMetadata& metadata, const QDateTime& created)
{
    const Trailer trailer = lastTrailer(tail);
    const int infoObject = trailer.info.value_or(trailer.size);

    QByteArray update = tail.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 infoOffset = size + update.size();
    update += QByteArray::number(infoObject) + " 0 obj\n<<\n";
    const auto entry = [&](const char* key, const QString& text) {
        if (!text.isEmpty())
            update += QByteArray(key) + ' ' + pdfString(text) + '\n';
    };
    entry("/Title", metadata.title);
    entry("/Subject", metadata.subject);
    entry("/Author", metadata.author);
    entry("/Creator", pdfCreator());
    entry("/Producer", pdfCreator());
    update += "/CreationDate " + pdfDate(created) + "\n/ModDate " + pdfDate(created) + "\n>>\nendobj\n";

    const qint64 xrefOffset = size + update.size();
    update += "xref\n" + QByteArray::number(infoObject) + " 1\n" +
              QByteArray::number(infoOffset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(qMax(trailer.size, infoObject + 1)) + "\n/Root " +
              trailer.root + "\n/Info " + QByteArray::number(infoObject) + " 0 R\n";
    if (trailer.id)
        update += "/ID " + *trailer.id + '\n';
    update += "/Prev " + QByteArray::number(trailer.previousXref) + "\n>>\nstartxref\n" +
              QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return update;
}

PdfInfoAppender::PdfInfoAppender(QIODevice& out, PdfMetadata metadata, QDateTime created)
    : out_(out), metadata_(std::move(metadata)), created_(std::move(created))
{
    open(QIODevice::WriteOnly);
}

qint64 PdfInfoAppender::readData(char*, qint64)
{
    return -1;
}

qint64 PdfInfoAppender::writeData(const char* data, qint64 size)
{
    const qint64 passed = out_.write(data, size);
    if (passed != size) {
        failed_ = true;
        return -1;
    }
    written_ += size;
    tail_.append(data, qsizetype(size));
    if (tail_.size() > 2 * kKeptTail)
        tail_.remove(0, tail_.size() - kKeptTail);
    return size;
}

void PdfInfoAppender::finish()
{
    if (failed_)
        throw WriteError("无法写入 PDF：" + out_.errorString().toStdString());
    const QByteArray update = infoUpdate(tail_, written_, metadata_, created_);
    if (out_.write(update) != update.size())
        throw WriteError("无法写入 PDF：" + out_.errorString().toStdString());
    close();
}

} // namespace velmora::report

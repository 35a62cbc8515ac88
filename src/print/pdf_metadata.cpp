/*
 * Describes one PDF twice from the same PdfMetadata and creation time: xmpPacket as XML,
 * infoDictionary as PDF syntax. The two must agree, so a property added or renamed in one needs
 * its counterpart in the other. Both draw creator and producer from pdfCreator and skip empty
 * texts, while pdfDate and xmpDate render the same instant in each format's notation.
 * documentAuthor is separate: callers put its result into PdfMetadata themselves.
 */
#include "print/pdf_metadata.h"

#include "print/pdf_objects.h"

#include <QXmlStreamWriter>

#include <velmora_version.h>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace velmora::report {

namespace {

// The result is a complete PDF string, parentheses included. The conversion to UTC is what makes
// the fixed Z true: 14:07:09 at UTC+8 ends in 060709Z.
QByteArray pdfDate(const QDateTime& time)
{
    return "(D:" + time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
}

// Same instant as pdfDate. The capital T and Z pass through Qt's format as plain letters; a
// lower-case t or z would stand for the time zone or milliseconds.
QString xmpDate(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

} // namespace

QString pdfCreator()
{
    return QStringLiteral("Velmora ") + QLatin1String(kVersion);
}

// The static is initialised once, and other threads wait for it, so a change to the account shows
// only after a restart.
QString documentAuthor()
{
    // Read once: getpwuid is not for several threads, and forms are filled
    // on all cores.
    static const QString author = [] {
#ifdef Q_OS_UNIX
        if (const passwd* account = getpwuid(getuid())) {
            // The comment field: the full name, then office and telephones.
            const QString fullName = QString::fromLocal8Bit(account->pw_gecos).section(u',', 0, 0).trimmed();
            // "Full Name,Room 12,555" gives "Full Name". An empty or blank first part falls back
            // to the login name.
            return fullName.isEmpty() ? QString::fromLocal8Bit(account->pw_name) : fullName;
        }
#endif
        // Reached where there is no Unix account database or the user has no entry in it. With
        // neither variable set the author is empty, and both metadata writers then leave it out.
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
    // The prefix is declared under the same condition as the claim below, so a plain PDF carries
    // neither.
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
    // Attributes can be written only while the Description start tag is still open, so these must
    // stay ahead of the first child element.
    if (kind == PdfKind::ArchivePdfA1b) {
        w.writeAttribute(pdfaid, QStringLiteral("part"), QStringLiteral("1"));
        w.writeAttribute(pdfaid, QStringLiteral("conformance"), QStringLiteral("B"));
    }
    w.writeTextElement(dc, QStringLiteral("format"), QStringLiteral("application/pdf"));
    // Title and subject are language alternatives, the author an ordered list.
    const auto property = [&](const QString& name, const QString& container, const QString& text) {
        // Leaves out the whole element, not just its text, matching what infoDictionary does with
        // an empty entry.
        if (text.isEmpty())
            return;
        w.writeStartElement(dc, name);
        w.writeStartElement(rdf, container);
        w.writeStartElement(rdf, QStringLiteral("li"));
        // Items of a language alternative must name their language, and x-default marks the one to
        // show when no other fits. The author's Seq has no such rule.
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

QByteArray infoDictionary(const PdfMetadata& metadata, const QDateTime& created)
{
    QByteArray info = "<<\n";
    // pdfTextString supplies the delimiters and escapes, so a parenthesis in a title cannot end
    // the string early.
    const auto entry = [&](const char* key, const QString& text) {
        if (!text.isEmpty())
            info += QByteArray(key) + ' ' + pdfTextString(text) + '\n';
    };
    entry("/Title", metadata.title);
    entry("/Subject", metadata.subject);
    entry("/Author", metadata.author);
    entry("/Creator", pdfCreator());
    entry("/Producer", pdfCreator());
    // Both dates come from `created`, as CreateDate and ModifyDate do in the packet. The result is
    // the bare dictionary, without an object number around it.
    return info + "/CreationDate " + pdfDate(created) + "\n/ModDate " + pdfDate(created) + "\n>>";
}

} // namespace velmora::report

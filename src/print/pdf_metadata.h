#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace velmora::report {

/// What a PDF claims to be: a plain PDF, or an archive copy in PDF/A-1b
/// (its XMP metadata, the sRGB output intent and every font embedded).
enum class PdfKind { Plain, ArchivePdfA1b };

/// What a PDF tells about itself beside its pages. Velmora and its version
/// are always its creator and producer; an empty text is left out.
struct PdfMetadata {
    QString title;
    QString subject;
    QString author;
};

/// "Velmora" and its version: the creator and the producer of every PDF.
QString pdfCreator();

/// Who writes a document, as office programs name its author: the full name
/// of the user's account, else its login name.
QString documentAuthor();

/// The XMP packet that says what the infoDictionary says, as
/// PDF/A requires of the two, and for an archive copy its PDF/A-1b claim.
QByteArray xmpPacket(const PdfMetadata& metadata, PdfKind kind, const QDateTime& created);

/// The document's Info dictionary, which says what xmpPacket says.
QByteArray infoDictionary(const PdfMetadata& metadata, const QDateTime& created);

} // namespace velmora::report

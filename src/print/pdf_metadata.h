#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QIODevice>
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

/// The XMP packet that says what the Info dictionary of infoUpdate says, as
/// PDF/A requires of the two, and for an archive copy its PDF/A-1b claim.
QByteArray xmpPacket(const PdfMetadata& metadata, PdfKind kind, const QDateTime& created);

/// The incremental update that gives a finished PDF an Info dictionary of
/// our own in place of the one its writer wrote (Qt's names Qt as the
/// producer and has no subject nor author). `tail` is the PDF's last bytes,
/// its trailer at least, and `size` its whole length. Throws velmora::Error
/// when the tail holds no trailer.
QByteArray infoUpdate(QByteArrayView tail, qint64 size, const PdfMetadata& metadata,
                      const QDateTime& created);

/// Passes a PDF through to `out` as it is written, keeping only its last
/// bytes, and appends the infoUpdate on finish(): the PDF may go to a pipe.
class PdfInfoAppender final : public QIODevice {
public:
    PdfInfoAppender(QIODevice& out, PdfMetadata metadata, QDateTime created);

    bool isSequential() const override { return true; }

    /// Appends the update to what was written. Throws velmora::WriteError
    /// when anything could not be written.
    void finish();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice& out_;
    PdfMetadata metadata_;
    QDateTime created_;
    QByteArray tail_;
    qint64 written_ = 0;
    bool failed_ = false;
};

} // namespace velmora::report

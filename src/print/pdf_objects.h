#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

class QIODevice;

namespace velmora::report {

/// A PDF text string: ASCII as a literal, anything else as UTF-16BE with
/// its byte-order mark, which every reader takes.
QByteArray pdfTextString(const QString& text);

/// Appends a number as a PDF writes it: at most two decimals, no exponent.
void appendPdfNumber(QByteArray& out, double value);

/// Deflates bytes for a /FlateDecode stream, at a level cheap enough for a
/// page's drawing.
QByteArray pdfDeflate(QByteArrayView data);

/// Writes a PDF's numbered objects in the order they come, straight to the
/// device (a pipe will do: nothing is sought back), and at the end the
/// cross-reference table of where each begins. Numbers may be reserved
/// ahead, for objects that others name before they are written.
class PdfFileWriter {
public:
    /// Writes the header.
    explicit PdfFileWriter(QIODevice& out);

    /// A number for an object written later.
    int reserve();
    /// Writes the object `number` whose body (a dictionary, array...) is `body`.
    void write(int number, QByteArrayView body);
    int write(QByteArrayView body);
    /// Writes a stream object: `dictionary` holds the entries beside /Length.
    void writeStream(int number, QByteArrayView dictionary, QByteArrayView data);
    int writeStream(QByteArrayView dictionary, QByteArrayView data);

    /// Writes the cross-reference table and the trailer with `trailer`'s
    /// entries beside /Size. Throws velmora::WriteError when a byte could not
    /// be written, velmora::Error when a reserved object was never written.
    void finish(QByteArrayView trailer);

private:
    void put(QByteArrayView bytes);
    void begin(int number);

    QIODevice& out_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_; // by number less one; -1 until written
    bool failed_ = false;
};

} // namespace velmora::report

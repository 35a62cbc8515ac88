#pragma once

#include "picture/photo_jpeg.h"

#include <QByteArray>
#include <QIODevice>
#include <QRectF>

#include <vector>

class QPainter;

namespace velmora::report {

/// Whether a PDF takes these JPEG bytes as they are, as a DCT stream: 8 bits
/// a sample, gray or colour (one or three components), baseline, extended or
/// progressive Huffman coding.
bool pdfTakesJpeg(const JpegHeader& header);

/// The device between Qt's PDF engine and the PDF's file that puts pictures
/// in as their JPEG bytes. The engine encodes every image it is given afresh;
/// drawJpeg draws a stand-in of one pixel where the picture goes instead,
/// and puts the JPEG in place of the image object the engine writes for it
/// at once. An image is painted on the unit square whatever its pixels, so
/// the page's drawing stays as the engine wrote it; the places of the objects
/// behind it move, and the cross-reference table is mended at the end.
class PdfJpegImages final : public QIODevice {
public:
    explicit PdfJpegImages(QIODevice& out);

    bool isSequential() const override { return true; }

    /// Draws the JPEG, which pdfTakesJpeg accepted, into `target` (device
    /// units). Throws velmora::Error when the engine's image object is not
    /// what it expects or the output fails.
    void drawJpeg(QPainter& painter, const QRectF& target, const QByteArray& jpeg, const JpegHeader& header);

    /// Holds what the engine writes from here on (its last page, the fonts
    /// and the cross-reference table) for finish(); call before the painter
    /// ends.
    void holdTail();
    /// Writes the held tail with the cross-reference table and its place
    /// mended. Throws velmora::Error when the tail is not a PDF's or the
    /// output failed.
    void finish();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    // From `engine` on, the engine's offsets are `file` in the file.
    struct Shift {
        qint64 engine;
        qint64 file;
    };

    void emitBytes(const char* data, qint64 size);
    qint64 fileOffset(qint64 engineOffset) const;

    QIODevice& out_;
    qint64 engineWritten_ = 0;
    qint64 fileWritten_ = 0;
    bool capturing_ = false;
    QByteArray captured_;
    bool holding_ = false;
    QByteArray held_;
    qint64 heldAt_ = 0; // where held_ goes in the file
    std::vector<Shift> shifts_;
    bool failed_ = false;
};

} // namespace velmora::report

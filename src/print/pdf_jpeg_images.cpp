#include "print/pdf_jpeg_images.h"

#include "base/error.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace velmora::report {

namespace {

constexpr qsizetype kXrefEntryBytes = 20; // "0000012345 00000 n \n"

[[noreturn]] void unexpected(const char* what)
{
    throw Error(std::string("无法写入 PDF：") + what);
}

// The number of the object whose header "N 0 obj\n" begins at `at`.
std::optional<int> objectNumberAt(const QByteArray& bytes, qsizetype at)
{
    const qsizetype end = bytes.indexOf(" 0 obj\n", at);
    // Covers both a header that is not found and one with no digits before it.
    if (end <= at)
        return std::nullopt;
    bool ok = false;
    const int number = bytes.mid(at, end - at).toInt(&ok);
    return ok && number > 0 ? std::optional(number) : std::nullopt;
}

// Keeps the engine's object numbers, so references to the image and to its length still hold.
QByteArray jpegImageObject(int number, int lengthObject, const QByteArray& jpeg, const JpegHeader& header,
                           bool interpolate)
{
    QByteArray object = QByteArray::number(number) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width " +
                        QByteArray::number(header.size.width()) + "\n/Height " +
                        QByteArray::number(header.size.height()) + "\n/BitsPerComponent 8\n/ColorSpace " +
                        (header.components == 1 ? "/DeviceGray" : "/DeviceRGB") + "\n/Length " +
                        QByteArray::number(lengthObject) + " 0 R\n";
    if (interpolate)
        object += "/Interpolate true\n";
    object += "/Filter /DCTDecode\n>>\nstream\n" + jpeg + "\nendstream\nendobj\n";
    return object;
}

} // namespace

// The frame markers let through are baseline, extended and progressive. Images need this check
// before drawJpeg(), because jpegImageObject() calls any component count other than 1 RGB.
bool pdfTakesJpeg(const JpegHeader& header)
{
    return header.precision == 8 && (header.components == 1 || header.components == 3) &&
           header.frameMarker >= 0xC0 && header.frameMarker <= 0xC2;
}

PdfJpegImages::PdfJpegImages(QIODevice& out) : out_(out)
{
    // Unbuffered, so that the engine's bytes reach writeData() at once; buffered ones could fall
    // on the wrong side of a capture or of holdTail().
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 PdfJpegImages::writeData(const char* data, qint64 size)
{
    // Counts what the engine believes it has written, captured bytes included. A failed write is
    // not reported here but kept in failed_, for drawJpeg() and finish() to throw.
    engineWritten_ += size;
    if (capturing_)
        captured_.append(data, size);
    else
        emitBytes(data, size);
    return size;
}

void PdfJpegImages::emitBytes(const char* data, qint64 size)
{
    // Counts positions in the finished file, so held bytes count too.
    fileWritten_ += size;
    if (holding_)
        held_.append(data, size);
    else if (!failed_ && out_.write(data, size) != size)
        failed_ = true;
}

// Finds the last shift at or before the offset, which needs shifts_ in rising order. With a shift
// of engine 1000 to file 5000, offset 1200 becomes 5200; offsets before the first shift stay as
// they are.
qint64 PdfJpegImages::fileOffset(qint64 engineOffset) const
{
    const auto after =
        std::upper_bound(shifts_.begin(), shifts_.end(), engineOffset,
                         [](qint64 offset, const Shift& shift) { return offset < shift.engine; });
    if (after == shifts_.begin())
        return engineOffset;
    const Shift& shift = *std::prev(after);
    return shift.file + (engineOffset - shift.engine);
}

void PdfJpegImages::drawJpeg(QPainter& painter, const QRectF& target, const QByteArray& jpeg,
                             const JpegHeader& header)
{
    // A new image each time: the engine writes an image once per cache key.
    // Of one bit, black and white, so that the engine does not look for a
    // JPEG writer (which costs more than the rest of a page) to encode it.
    QImage standIn(1, 1, QImage::Format_Mono);
    standIn.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    standIn.fill(1);
    const qint64 engineStart = engineWritten_;
    const qint64 fileStart = fileWritten_;
    capturing_ = true;
    captured_.clear();
    painter.drawImage(target, standIn);
    capturing_ = false;

    // The engine wrote the image object and then the object of its length.
    const QByteArray captured = std::exchange(captured_, {});
    // The search starts one byte before the closing "\nendobj\n" and so finds the one that ends
    // the image object; 8 more is where the length object begins. If there is none, -1 + 8 = 7
    // fails the check below.
    const qsizetype lengthAt = captured.lastIndexOf("\nendobj\n", captured.size() - 9) + 8;
    const std::optional<int> image = objectNumberAt(captured, 0);
    const std::optional<int> length = objectNumberAt(captured, lengthAt);
    const QByteArray imageObject = captured.left(lengthAt);
    // Everything is checked before a byte is emitted, including that the image refers to the very
    // length object that follows it.
    if (lengthAt < 8 || !image || !length || !captured.endsWith("\nendobj\n") ||
        !imageObject.contains("/Subtype /Image\n") ||
        !imageObject.contains("/Length " + QByteArray::number(*length) + " 0 R\n"))
        unexpected("图像对象不是预期的样子");

    const QByteArray replaced =
        jpegImageObject(*image, *length, jpeg, header, imageObject.contains("/Interpolate true"));
    const QByteArray lengthObject =
        QByteArray::number(*length) + " 0 obj\n" + QByteArray::number(jpeg.size()) + "\nendobj\n";
    emitBytes(replaced.constData(), replaced.size());
    // The length object moves by the change in the image's size: with both counts at 1000, an
    // image object of 300 bytes replaced by 50300 gives 1300 to 51300. The second shift is needed
    // because the length's digits may differ in number too.
    shifts_.push_back({engineStart + lengthAt, fileStart + replaced.size()});
    emitBytes(lengthObject.constData(), lengthObject.size());
    shifts_.push_back({engineWritten_, fileWritten_});
    if (failed_)
        throw WriteError("无法写入 PDF");
}

void PdfJpegImages::holdTail()
{
    holding_ = true;
    // Lets finish() turn a file offset into an index in the held bytes.
    heldAt_ = fileWritten_;
}

void PdfJpegImages::finish()
{
    holding_ = false;
    QByteArray tail = std::exchange(held_, {});
    if (failed_)
        throw WriteError("无法写入 PDF");
    if (!shifts_.empty()) {
        // trailer ... "startxref\n<offset>\n%%EOF\n"
        const qsizetype startxref = tail.lastIndexOf("startxref\n");
        const qsizetype numberEnd = startxref < 0 ? -1 : tail.indexOf('\n', startxref + 10);
        bool ok = false;
        const qint64 xref =
            numberEnd < 0 ? 0 : tail.mid(startxref + 10, numberEnd - startxref - 10).toLongLong(&ok);
        // The engine wrote this offset in its own count, so it is converted first: file offset
        // 60400 with heldAt_ 60000 is index 400.
        const qsizetype at = qsizetype(fileOffset(xref) - heldAt_);
        if (!ok || at < 0 || at >= startxref || !tail.mid(at).startsWith("xref\n0 "))
            unexpected("找不到交叉引用表");
        const qsizetype countEnd = tail.indexOf('\n', at + 7);
        const qsizetype count = tail.mid(at + 7, countEnd - at - 7).toLongLong(&ok);
        const qsizetype entries = countEnd + 1;
        // Keeps the entry pointers in the loop inside the table.
        if (!ok || entries + count * kXrefEntryBytes > startxref)
            unexpected("交叉引用表不完整");
        for (qsizetype i = 0; i < count; ++i) {
            char* entry = tail.data() + entries + i * kXrefEntryBytes;
            // Ten digits, a space, five digits and a space come before the type letter. Free
            // entries hold no file offset and stay untouched.
            if (entry[17] != 'n')
                continue;
            const qint64 offset = QByteArray(entry, 10).toLongLong(&ok);
            const QByteArray moved = QByteArray::number(fileOffset(offset)).rightJustified(10, '0');
            // Entries have a fixed width, so an offset of more than ten digits cannot be written.
            if (!ok || moved.size() != 10)
                unexpected("交叉引用表不完整");
            std::copy(moved.begin(), moved.end(), entry);
        }
        // The entries were overwritten in place, so startxref and numberEnd still fit; only this
        // last number may change its length.
        tail = tail.left(startxref + 10) + QByteArray::number(fileOffset(xref)) + tail.mid(numberEnd);
    }
    if (out_.write(tail) != tail.size())
        throw WriteError("无法写入 PDF");
}

} // namespace velmora::report

/*
 * Turns values into PDF syntax and writes numbered objects in a single forward pass. Bytes reach
 * the device through PdfFileWriter::put, whose running count gives begin the offset of each
 * object, and finish turns those offsets into the cross-reference table. The constructor writes
 * the header, so offsets count from there; finish comes once, after every reserved number has been
 * written. A failed write is remembered rather than thrown, and surfaces in finish.
 */
#include "print/pdf_objects.h"

#include "base/error.h"

#include <QIODevice>

#include <libdeflate.h>

#include <cmath>

namespace velmora::report {

QByteArray pdfTextString(const QString& text)
{
    // Control characters fail this test too, so a text with a tab or line break takes the
    // hexadecimal form.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii) {
        QByteArray literal = text.toLatin1();
        // Backslashes go first; done later, this would double the ones added before the
        // parentheses. "a(b" becomes "a\(b".
        literal.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        return '(' + literal + ')';
    }
    // Four digits for each UTF-16 unit: "é" gives <FEFF00E9>, and a character beyond the basic
    // plane comes out as its two surrogates.
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

void appendPdfNumber(QByteArray& out, double value)
{
    // Hundredths in an integer: quicker than a general conversion, and a
    // page's coordinates need no more.
    long long hundredths = std::llround(value * 100);
    // The sign is read after rounding, so -0.004 prints as 0 and not -0, while -0.5 keeps its
    // minus although its whole part is 0.
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char digits[24];
    int n = 0;
    long long whole = hundredths / 100;
    // Digits come out lowest first and are reversed below. Testing at the end of the loop gives
    // zero its one digit.
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (n)
        out += digits[--n];
    // 12.5 leaves 50 and prints .5; 12.05 leaves 5 and prints .05; a whole number gets no point.
    if (const int fraction = int(hundredths % 100)) {
        out += '.';
        out += char('0' + fraction / 10);
        if (fraction % 10)
            out += char('0' + fraction % 10);
    }
}

QByteArray pdfDeflate(QByteArrayView data)
{
    // The fastest level deflates a page's operators to about a fifth, at a
    // fraction of the time zlib's own levels take; one compressor a thread.
    struct Compressor {
        libdeflate_compressor* deflater = libdeflate_alloc_compressor(1);
        ~Compressor() { libdeflate_free_compressor(deflater); }
    };
    thread_local const Compressor compressor;
    if (!compressor.deflater)
        throw Error("无法压缩 PDF 的内容");
    // The bound covers incompressible input, so a result of 0 below means failure and not a buffer
    // that was too short. The zlib wrapper is needed because FlateDecode expects it.
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.deflater, std::size_t(data.size()));
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    const std::size_t size = libdeflate_zlib_compress(compressor.deflater, data.data(),
                                                      std::size_t(data.size()), out.data(), bound);
    if (size == 0)
        throw Error("无法压缩 PDF 的内容");
    out.truncate(qsizetype(size));
    return out;
}

PdfFileWriter::PdfFileWriter(QIODevice& out) : out_(out)
{
    // The comment of high bytes tells transfer programs that the file is binary.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

int PdfFileWriter::reserve()
{
    // Numbers start at 1, since object 0 heads the table's free list; the size after the push is
    // therefore the new number.
    offsets_.push_back(-1);
    return int(offsets_.size());
}

void PdfFileWriter::put(QByteArrayView bytes)
{
    if (failed_ || bytes.isEmpty())
        return;
    // A short write counts as a failure. From then on put returns early and the offsets stop
    // advancing, which does no harm because finish throws.
    if (out_.write(bytes.data(), bytes.size()) != bytes.size())
        failed_ = true;
    written_ += bytes.size();
}

void PdfFileWriter::begin(int number)
{
    // Taken before the "N 0 obj" line goes out, as the table must point at the object number
    // itself. `number` must have come from reserve().
    offsets_[std::size_t(number - 1)] = written_;
    put(QByteArray::number(number) + " 0 obj\n");
}

void PdfFileWriter::write(int number, QByteArrayView body)
{
    begin(number);
    put(body);
    put("\nendobj\n");
}

int PdfFileWriter::write(QByteArrayView body)
{
    const int number = reserve();
    write(number, body);
    return number;
}

void PdfFileWriter::writeStream(int number, QByteArrayView dictionary, QByteArrayView data)
{
    begin(number);
    put("<<");
    put(dictionary);
    // The length covers `data` alone, not the line break before endstream. The slash of /Length
    // also separates it from whatever entry precedes it.
    put("/Length " + QByteArray::number(data.size()) + ">>\nstream\n");
    put(data);
    put("\nendstream\nendobj\n");
}

int PdfFileWriter::writeStream(QByteArrayView dictionary, QByteArrayView data)
{
    const int number = reserve();
    writeStream(number, dictionary, data);
    return number;
}

void PdfFileWriter::finish(QByteArrayView trailer)
{
    const qint64 xref = written_;
    // One more than the objects written, for entry 0. Each entry is exactly 20 bytes, including
    // the space before its line break, because readers find entry n by multiplication.
    QByteArray table =
        "xref\n0 " + QByteArray::number(qsizetype(offsets_.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qint64 offset : offsets_) {
        if (offset < 0)
            throw Error("无法写入 PDF：对象不完整");
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    table += "trailer\n<</Size " + QByteArray::number(qsizetype(offsets_.size() + 1)) +
             trailer.toByteArray() + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    put(table);
    if (failed_)
        throw WriteError("无法写入 PDF：" + out_.errorString().toStdString());
}

} // namespace velmora::report

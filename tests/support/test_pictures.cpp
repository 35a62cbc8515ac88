/*
 * Paints test pictures from a colour function and compresses them with libjpeg into a byte string.
 * Both painters go through encodeRows, which asks for the colour of one pixel after another and
 * hands over each row as soon as it is full. WithExifOrientation works on finished JPEG bytes
 * instead: it builds a TIFF block with the append helpers and splices it in behind the two-byte
 * start marker.
 */
#include "test_pictures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include <jpeglib.h>

namespace velmora::test {

namespace {

// libjpeg requires that error_exit does not return; aborting ends the test program at once.
[[noreturn]] void abortTest(j_common_ptr)
{
    std::fputs("test JPEG could not be written\n", stderr);
    std::abort();
}

std::string encodeRows(int width, int height, const std::function<QColor(int x, int y)>& colourAt)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    // Set after jpeg_std_error, which fills in the whole table and would overwrite it.
    errors.error_exit = abortTest;
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QColor colour = colourAt(x, y);
            row[3 * x] = static_cast<unsigned char>(colour.red());
            row[3 * x + 1] = static_cast<unsigned char>(colour.green());
            row[3 * x + 2] = static_cast<unsigned char>(colour.blue());
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_finish_compress has set the final address and size by now. The buffer came from malloc
    // and outlives jpeg_destroy_compress, so it is freed here.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

void append16(std::string& out, unsigned value, bool bigEndian)
{
    const char low = static_cast<char>(value & 0xFF), high = static_cast<char>(value >> 8 & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
}

void append32(std::string& out, std::uint32_t value, bool bigEndian)
{
    // The value 8 becomes 00 00 00 08 in big-endian order and 08 00 00 00 in little-endian.
    append16(out, bigEndian ? value >> 16 : value & 0xFFFF, bigEndian);
    append16(out, bigEndian ? value & 0xFFFF : value >> 16, bigEndian);
}

} // namespace

std::string QuartersJpeg(int width, int height, const std::vector<QColor>& colours)
{
    return encodeRows(width, height, [&](int x, int y) {
        // An odd middle column or row goes right or down: at width 5, x = 2 is already right.
        // `colours` must not be empty.
        const std::size_t quarter = (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
        return colours[quarter % colours.size()];
    });
}

std::string StripedJpeg(int width, int height, const std::vector<QColor>& stripes)
{
    return encodeRows(width, height, [&](int x, int) {
        // Multiplying before dividing keeps the index below the stripe count: 3 stripes over 10
        // pixels start at x = 0, 4 and 7.
        return stripes[static_cast<std::size_t>(x) * stripes.size() / static_cast<std::size_t>(width)];
    });
}

std::string WithExifOrientation(const std::string& jpeg, int orientation, bool bigEndian)
{
    std::string tiff = bigEndian ? "MM" : "II";
    append16(tiff, 42, bigEndian);
    // The directory follows straight after this 8-byte header.
    append32(tiff, 8, bigEndian);
    append16(tiff, 2, bigEndian); // two entries: a resolution unit, then the orientation
    for (auto [tag, value] : {std::pair{0x0128u, 2u}, std::pair{0x0112u, unsigned(orientation)}}) {
        append16(tiff, tag, bigEndian);
        append16(tiff, 3, bigEndian); // SHORT
        append32(tiff, 1, bigEndian);
        append16(tiff, value, bigEndian);
        // Fills the entry's four-byte value field, where a SHORT takes the first two bytes in
        // either byte order.
        append16(tiff, 0, bigEndian);
    }
    append32(tiff, 0, bigEndian);
    // The explicit length keeps the two NULs.
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    std::string segment = "\xFF\xE1";
    // JPEG lengths are big-endian whatever the TIFF block uses, and count their own two bytes: 6 +
    // 38 + 2 = 46.
    append16(segment, static_cast<unsigned>(body.size() + 2), true);
    return jpeg.substr(0, 2) + segment + body + jpeg.substr(2);
}

} // namespace velmora::test

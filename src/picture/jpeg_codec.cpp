#include "picture/jpeg_codec.h"

#include "base/error.h"
#include "picture/photo_image.h"
#include "picture/picture_view.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace velmora {
namespace {

// libjpeg reports errors through error_exit, whose default ends the process.
// Ours jumps back to the setjmp in decompress() or compress(): those two
// functions hold only plain C data, so the jump skips no destructor.

struct JpegErrors {
    jpeg_error_mgr base; // first, so that info->err can be cast back
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void failWith(j_common_ptr info, const char* message)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    std::longjmp(errors->jump, 1);
}

[[noreturn]] void exitWithError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A file that ends early would decode with its missing rows painted grey;
// we refuse it instead. Other warnings (stray bytes between markers, common
// in camera files) are harmless and only counted.
void emitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    if (info->err->msg_code == JWRN_JPEG_EOF)
        exitWithError(info);
    ++info->err->num_warnings;
}

constexpr long kMaxDecoderMemory = 100L * 1024 * 1024;

// A progressive file can repeat scans without end, each one costing a pass
// over the whole picture; real files have a dozen.
constexpr int kMaxScans = 500;

void limitScans(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        failWith(info, "扫描段太多");
}

jpeg_error_mgr* setUpErrors(JpegErrors& errors)
{
    jpeg_std_error(&errors.base);
    errors.base.error_exit = exitWithError;
    errors.base.emit_message = emitMessage;
    errors.message[0] = '\0';
    return &errors.base;
}

/// Where the decoder puts its pixels: `allocate` is called once the size is
/// known and returns rows of four bytes a pixel, or null to refuse the size.
struct DecodeJob {
    const unsigned char* data;
    std::size_t size;
    unsigned char* (*allocate)(void* owner, int width, int height, std::size_t* stride);
    void* owner;
    bool cmyk;
    bool adobeInverted;
    int orientation;
    char message[JMSG_LENGTH_MAX];
};

// The orientation an Exif segment among the saved markers names.
int orientationOf(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1)
            if (int orientation = exifOrientation(
                    std::string_view(reinterpret_cast<const char*>(marker->data), marker->data_length));
                orientation != 1)
                return orientation;
    return 1;
}

// The largest scale of eighths (libjpeg decodes at M/8 directly, without
// the full picture in memory) at which the picture has at most
// kMaxPhotoPixels.
void scaleWithinPixelLimit(jpeg_decompress_struct& info)
{
    info.scale_denom = 8;
    for (info.scale_num = 8; info.scale_num > 1; --info.scale_num) {
        jpeg_calc_output_dimensions(&info);
        if (std::uint64_t(info.output_width) * info.output_height <= std::uint64_t(kMaxPhotoPixels))
            return;
    }
    jpeg_calc_output_dimensions(&info);
}

bool decompress(DecodeJob* job)
{
    jpeg_decompress_struct info{};
    JpegErrors errors;
    jpeg_progress_mgr progress{};
    info.err = setUpErrors(errors);
    if (setjmp(errors.jump)) {
        std::memcpy(job->message, errors.message, sizeof job->message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    progress.progress_monitor = limitScans;
    info.progress = &progress;
    // A progressive picture keeps all its coefficients in memory while it
    // decodes; beyond this libjpeg fails instead of taking more.
    info.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&info, job->data, static_cast<unsigned long>(job->size));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    job->orientation = orientationOf(info);

    // The header's claim is checked before any pixel memory exists.
    if (info.image_width > static_cast<JDIMENSION>(kMaxPhotoSide) ||
        info.image_height > static_cast<JDIMENSION>(kMaxPhotoSide))
        failWith(reinterpret_cast<j_common_ptr>(&info), "图片太大");
    job->cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    job->adobeInverted = info.saw_Adobe_marker;
    info.out_color_space = job->cmyk ? JCS_CMYK : JCS_EXT_RGBX;
    scaleWithinPixelLimit(info);

    std::size_t stride = 0;
    unsigned char* pixels = job->allocate(job->owner, static_cast<int>(info.output_width),
                                          static_cast<int>(info.output_height), &stride);
    if (!pixels)
        failWith(reinterpret_cast<j_common_ptr>(&info), "图片太大");

    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + static_cast<std::size_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct EncodeJob {
    const unsigned char* pixels; // four bytes a pixel: R, G, B, unused
    int width;
    int height;
    std::size_t stride;
    int quality;
    unsigned char* jpeg; // malloc'ed by libjpeg, freed by the caller
    unsigned long jpegSize;
    char message[JMSG_LENGTH_MAX];
};

bool compress(EncodeJob* job)
{
    jpeg_compress_struct info{};
    JpegErrors errors;
    info.err = setUpErrors(errors);
    if (setjmp(errors.jump)) {
        std::memcpy(job->message, errors.message, sizeof job->message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &job->jpeg, &job->jpegSize);
    info.image_width = static_cast<JDIMENSION>(job->width);
    info.image_height = static_cast<JDIMENSION>(job->height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&info); // YCbCr, sequential (baseline) Huffman coding
    jpeg_set_quality(&info, job->quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(job->pixels) +
                       static_cast<std::size_t>(info.next_scanline) * job->stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

unsigned char* allocateImage(void* owner, int width, int height, std::size_t* stride)
{
    auto* image = static_cast<QImage*>(owner);
    if (!imageSizeAllowed(QSize(width, height)))
        return nullptr;
    *image = QImage(width, height, QImage::Format_RGBX8888);
    if (image->isNull())
        return nullptr;
    *stride = static_cast<std::size_t>(image->bytesPerLine());
    return image->bits();
}

// libjpeg hands CMYK over as it is stored; Adobe's files (the usual source)
// store every channel inverted.
void convertCmykToRgb(QImage& image, bool inverted)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar* pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const int k = inverted ? pixel[3] : 255 - pixel[3];
            for (int channel = 0; channel < 3; ++channel) {
                const int c = inverted ? pixel[channel] : 255 - pixel[channel];
                pixel[channel] = static_cast<uchar>(c * k / 255);
            }
            pixel[3] = 255;
        }
    }
}

} // namespace

QImage decodeJpeg(std::string_view bytes)
{
    QImage image;
    DecodeJob job{};
    job.data = reinterpret_cast<const unsigned char*>(bytes.data());
    job.size = bytes.size();
    job.allocate = allocateImage;
    job.owner = &image;
    if (!decompress(&job))
        throw Error(std::string("JPEG图片无法读取：") + job.message);
    if (job.cmyk)
        convertCmykToRgb(image, job.adobeInverted);
    return oriented(std::move(image), job.orientation);
}

QByteArray encodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        throw Error("没有可压缩为JPEG的图片");
    const QImage rgbx = image.convertToFormat(QImage::Format_RGBX8888);
    EncodeJob job{};
    job.pixels = rgbx.constBits();
    job.width = rgbx.width();
    job.height = rgbx.height();
    job.stride = static_cast<std::size_t>(rgbx.bytesPerLine());
    job.quality = quality;
    const bool done = compress(&job);
    QByteArray jpeg;
    if (done)
        jpeg = QByteArray(reinterpret_cast<const char*>(job.jpeg), static_cast<qsizetype>(job.jpegSize));
    std::free(job.jpeg);
    if (!done)
        throw Error(std::string("图片无法压缩为JPEG：") + job.message);
    return jpeg;
}

} // namespace velmora

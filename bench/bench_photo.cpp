// The example form's photo through the JPEG codec: our photo functions
// beside the libjpeg-turbo calls they wrap, to show what the wrapping costs.

#include "picture/jpeg_codec.h"
#include "picture/photo.h"
#include "picture/photo_image.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <string>

using namespace velmora;

namespace {

// Reads the whole file into memory before any timing starts. A photo that cannot be opened ends
// the program through qFatal, so no benchmark runs on empty input.
std::string examplePhotoBytes()
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The example photo is missing.");
    const QByteArray bytes = file.readAll();
    // The size is passed because JPEG data can contain zero bytes, at which a plain C string would
    // end.
    return std::string(bytes.constData(), bytes.size());
}

// Takes the same bytes as BM_DecodeJpeg, so the gap between the two figures is what loading into a
// Photo adds or saves.
void BM_LoadPhotoFromStream(benchmark::State& state)
{
    const std::string bytes = examplePhotoBytes();
    for (auto _ : state) {
        std::optional<Photo> photo;
        loadPhotoFromStream(bytes, photo);
        benchmark::DoNotOptimize(photo);
    }
}
BENCHMARK(BM_LoadPhotoFromStream);

void BM_DecodeJpeg(benchmark::State& state)
{
    const std::string bytes = examplePhotoBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeJpeg(bytes));
}
BENCHMARK(BM_DecodeJpeg);

// The image is decoded once outside the loop, leaving only the encoding timed, to be set against
// BM_EncodeJpeg on the same image.
void BM_EncodePhotoJpeg(benchmark::State& state)
{
    const QImage image = decodeJpeg(examplePhotoBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(encodePhotoJpeg(image));
}
BENCHMARK(BM_EncodePhotoJpeg);

void BM_EncodeJpeg(benchmark::State& state)
{
    const QImage image = decodeJpeg(examplePhotoBytes()); // already the codec's pixel format
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeJpeg(image, kPhotoJpegQuality));
}
BENCHMARK(BM_EncodeJpeg);

void BM_PhotoRoundTrip(benchmark::State& state)
{
    const std::string bytes = examplePhotoBytes();
    for (auto _ : state) {
        std::optional<Photo> photo;
        loadPhotoFromStream(bytes, photo);
        // Dereferencing needs the load to have filled the optional. Loading, conversion to an
        // image and encoding all fall within the timed pass.
        benchmark::DoNotOptimize(encodePhotoJpeg(photoImage(*photo)));
    }
}
BENCHMARK(BM_PhotoRoundTrip);

} // namespace

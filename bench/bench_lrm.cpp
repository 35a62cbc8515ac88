// Reading and writing the example form, with and without its photo.

#include "document/lrm_file.h"
#include "document/memory_form.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

const QString kExample = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// A copy of the example form, with or without its photo file beside it.
QString exampleCopy(const QTemporaryDir& dir, bool withPhoto)
{
    const QString path = dir.filePath("form.lrm");
    QFile::copy(kExample, path);
    if (withPhoto)
        QFile::copy(photoFilePath(kExample), photoFilePath(path));
    return path;
}

// Argument 0 reads the form alone and 1 reads it with its photo file beside it. The copy is made
// before the loop, so its cost stays out of the timing, and a new MemoryForm each pass keeps one
// load's contents out of the next.
void BM_ReadForm(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = exampleCopy(dir, state.range(0) != 0);
    for (auto _ : state) {
        MemoryForm form;
        loadLrmFile(form, path);
        benchmark::DoNotOptimize(form);
    }
}
BENCHMARK(BM_ReadForm)->Arg(0)->Arg(1)->ArgName("photo");

void BM_WriteForm(benchmark::State& state)
{
    const bool withPhoto = state.range(0) != 0;
    MemoryForm form;
    loadLrmFile(form, kExample);
    // Clears any photo the load brought in, so argument 0 writes a form without one.
    if (!withPhoto)
        form.setPhoto(std::nullopt);
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.lrm");
    // Each pass writes to the same path, so from the second pass on the previous pass's output is
    // already there.
    for (auto _ : state)
        writeLrmFiles(form, path);
}
BENCHMARK(BM_WriteForm)->Arg(0)->Arg(1)->ArgName("photo");

void BM_ParseRecord(benchmark::State& state)
{
    MemoryForm source;
    loadLrmFile(source, kExample);
    // Built once, before the loop, so the timing covers parsing text already in memory and no file
    // access.
    const GbkString record = buildLrmRecord(source);
    for (auto _ : state) {
        MemoryForm form;
        parseLrmText(form, record);
        benchmark::DoNotOptimize(form);
    }
}
BENCHMARK(BM_ParseRecord);

} // namespace

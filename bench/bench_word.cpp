// Exporting the example form into the Word template and importing it back,
// against LibreOffice's own conversion of the same document as the peer.

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "word/legacy_conversion.h"
#include "word/word_exchange.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

const QString kExample = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

class SilentSink : public MessageSink {
public:
    void showMessage(const GbkString&) override {}
};

MemoryForm exampleForm()
{
    MemoryForm form;
    LoadLrmFile(form, kExample);
    form.state.TodayText = "20250615";
    return form;
}

// The example exported once, for the benchmarks that read it.
QString exportedExample(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("example.docx"));
    SilentSink sink;
    if (!ExportWordFile(exampleForm(), path, sink).succeeded)
        throw std::runtime_error("the example form cannot be exported");
    return path;
}

void BM_ExportDocx(benchmark::State& state)
{
    const MemoryForm form = exampleForm();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.docx"));
    SilentSink sink;
    for (auto _ : state)
        if (!ExportWordFile(form, path, sink).succeeded)
            state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportDocx)->Unit(benchmark::kMillisecond);

void BM_ImportDocx(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = exportedExample(dir);
    SilentSink sink;
    for (auto _ : state) {
        MemoryForm form;
        if (!ImportWordFile(form, path, sink).succeeded)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(form);
    }
}
BENCHMARK(BM_ImportDocx)->Unit(benchmark::kMillisecond);

// The peer: LibreOffice opening the same document and writing it again as
// .docx. Our export and import of it are timed in the same run, and
// "peer_ratio" is how many times longer LibreOffice takes than both.
void BM_PeerLibreOfficeConversion(benchmark::State& state)
{
    if (FindLibreOffice().isEmpty()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString path = exportedExample(dir);
    const MemoryForm form = exampleForm();
    SilentSink sink;
    constexpr int kRounds = 50;
    QElapsedTimer ours;
    ours.start();
    for (int i = 0; i < kRounds; ++i) {
        MemoryForm back;
        ExportWordFile(form, dir.filePath(QStringLiteral("ours.docx")), sink);
        ImportWordFile(back, path, sink);
    }
    const double oursSeconds = ours.nsecsElapsed() / 1e9 / kRounds;

    double peerSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer peer;
        peer.start();
        benchmark::DoNotOptimize(ConvertWithLibreOffice(path, "docx:MS Word 2007 XML", "docx"));
        peerSeconds += peer.nsecsElapsed() / 1e9;
    }
    state.counters["velmora_ms"] = oursSeconds * 1e3;
    state.counters["peer_ratio"] = peerSeconds / static_cast<double>(state.iterations()) / oursSeconds;
}
BENCHMARK(BM_PeerLibreOfficeConversion)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

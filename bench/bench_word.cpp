// Exporting the example form into the Word template and importing it back,
// against LibreOffice's own conversion of the same document as the peer.

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "word/legacy_conversion.h"
#include "word/word_exchange.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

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
    loadLrmFile(form, kExample);
    form.state.todayText = "20250615";
    return form;
}

// The example exported once, for the benchmarks that read it.
QString exportedExample(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("example.docx"));
    SilentSink sink;
    if (!exportWordFile(exampleForm(), path, sink).succeeded)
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
        if (!exportWordFile(form, path, sink).succeeded)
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
        if (!importWordFile(form, path, sink).succeeded)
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
    if (findLibreOffice().isEmpty()) {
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
        exportWordFile(form, dir.filePath(QStringLiteral("ours.docx")), sink);
        importWordFile(back, path, sink);
    }
    const double oursSeconds = ours.nsecsElapsed() / 1e9 / kRounds;

    double peerSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer peer;
        peer.start();
        benchmark::DoNotOptimize(convertWithLibreOffice(path, "docx:MS Word 2007 XML", "docx"));
        peerSeconds += peer.nsecsElapsed() / 1e9;
    }
    state.counters["velmora_ms"] = oursSeconds * 1e3;
    state.counters["peer_ratio"] = peerSeconds / static_cast<double>(state.iterations()) / oursSeconds;
}
BENCHMARK(BM_PeerLibreOfficeConversion)->Unit(benchmark::kMillisecond)->Iterations(3);

// An import that goes through LibreOffice (the example saved as a binary
// .doc) against LibreOffice's own conversion of the same file, run as one
// runs it by hand: soffice --convert-to with a profile of its own. Both
// start LibreOffice afresh each round; "ratio" is ours over LibreOffice's.
void BM_ImportThroughLibreOffice(benchmark::State& state)
{
    const QString soffice = findLibreOffice();
    if (soffice.isEmpty()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("example.doc"));
    SilentSink sink;
    if (!exportWordFile(exampleForm(), doc, sink).succeeded) {
        state.SkipWithError("the example cannot be saved as .doc");
        return;
    }

    double oursSeconds = 0, peerSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        MemoryForm form;
        if (!importWordFile(form, doc, sink).succeeded)
            state.SkipWithError("import failed");
        oursSeconds += timer.nsecsElapsed() / 1e9;

        QTemporaryDir peerDir;
        timer.restart();
        QProcess peer;
        peer.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("-env:UserInstallation=") +
                                 QUrl::fromLocalFile(peerDir.filePath(QStringLiteral("profile")))
                                     .toString(QUrl::FullyEncoded),
                             QStringLiteral("--convert-to"), QStringLiteral("docx:MS Word 2007 XML"),
                             QStringLiteral("--outdir"), peerDir.path(), doc});
        peer.waitForFinished(120000);
        peerSeconds += timer.nsecsElapsed() / 1e9;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds / rounds * 1e3;
    state.counters["libreoffice_ms"] = peerSeconds / rounds * 1e3;
    state.counters["ratio"] = oursSeconds / peerSeconds;
}
BENCHMARK(BM_ImportThroughLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

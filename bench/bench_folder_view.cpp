// Listing a folder of 10,000 forms in the folder view: from opening the
// folder to every row read, in a shown main window offscreen.
//
//     build/bin/bench_folder_view

#include "app/commands/subsystem_commands.h"
#include "app/folder/folder_forms_model.h"
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

const QString kExampleForm = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// A folder of `count` copies of the example, made once per size.
const QTemporaryDir& folderOfForms(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir>& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < count; ++i)
            QFile::copy(kExampleForm,
                        QDir(folder->path()).filePath(QStringLiteral("%1.lrm").arg(i, 5, 10, QChar(u'0'))));
    }
    return *folder;
}

void BM_ListFolder(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString folder = folderOfForms(count).path();
    velmora::MainWindow window;
    velmora::installSubsystemCommands(window);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        velmora::FolderWindow* view = velmora::showFolderView(window, folder);
        while (view->forms()->isReading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents(); // and painted
        if (view->forms()->rowCount() != count) {
            state.SkipWithError("not every form was listed");
            break;
        }
        state.PauseTiming();
        delete view->parentWidget();
        state.ResumeTiming();
    }
    state.counters["forms"] = count;
}
BENCHMARK(BM_ListFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

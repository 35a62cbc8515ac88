// Opening a folder of forms in the folder view, in a shown main window
// offscreen:
//   first_rows_ms   from asking for the view to its first rows painted;
//   longest_step_ms the longest the window's thread went without turning
//                   its event loop meanwhile (the longest gap between two
//                   ticks of a 1 ms timer), until every row is read;
//   all_read_ms     until every row is read (and reviewed);
// and beside them their floor, the folder's forms listed in agenda order
// on their own (listing_ms), and first_rows_ms / listing_ms. The window
// must wait 50 ms at most.
//
//     build/bin/bench_folder_view

#include "app/commands/subsystem_commands.h"
#include "app/folder/folder_forms_model.h"
#include "app/folder/folder_table_view.h"
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"
#include "batch/form_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

const QString kExampleForm = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
const QString kExamplePhoto = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic");

// A folder of `count` copies of the example with their photos, made once
// per size.
const QTemporaryDir& folderOfForms(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir>& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < count; ++i) {
            const QString name =
                QDir(folder->path()).filePath(QStringLiteral("%1").arg(i, 5, 10, QChar(u'0')));
            QFile::copy(kExampleForm, name + QStringLiteral(".lrm"));
            QFile::copy(kExamplePhoto, name + QStringLiteral(".Pic"));
        }
    }
    return *folder;
}

// Notes when the table's viewport is first painted with rows in it.
class PaintWatch : public QObject {
public:
    void watch(QWidget* viewport, const QAbstractItemView* table, const QElapsedTimer* clock, qint64* painted)
    {
        table_ = table;
        clock_ = clock;
        painted_ = painted;
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && *painted_ < 0 && table_->model()->rowCount() > 0) {
            // Timed once the rows are drawn.
            watched->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            *painted_ = clock_->nsecsElapsed();
            return true;
        }
        return false;
    }

private:
    const QAbstractItemView* table_ = nullptr;
    const QElapsedTimer* clock_ = nullptr;
    qint64* painted_ = nullptr;
};

void BM_OpenFolderView(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString folder = folderOfForms(count).path();
    velmora::MainWindow window;
    velmora::installSubsystemCommands(window);
    window.show();
    QApplication::processEvents();
    double firstRows = 0, longestStep = 0, allRead = 0, listing = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longest = 0;
        qint64 painted = -1;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        velmora::FolderWindow* view = nullptr;
        QEventLoop loop;
        PaintWatch watch;
        QTimer::singleShot(0, [&] {
            clock.start();
            lastTick = 0;
            ticker.start();
            view = velmora::showFolderView(window, folder);
            watch.watch(view->table()->viewport(), view->table(), &clock, &painted);
        });
        QTimer done;
        done.setInterval(1);
        QObject::connect(&done, &QTimer::timeout, [&] {
            if (view && !view->forms()->isReading() && painted >= 0)
                loop.quit();
        });
        done.start();
        loop.exec();
        allRead += double(clock.nsecsElapsed()) / 1e6;
        ticker.stop();
        done.stop();
        firstRows += double(painted) / 1e6;
        longestStep += double(longest) / 1e6;
        if (view->forms()->rowCount() != count) {
            state.SkipWithError("not every form was listed");
            break;
        }
        state.PauseTiming();
        delete view->parentWidget();
        QApplication::processEvents();
        QElapsedTimer alone;
        alone.start();
        benchmark::DoNotOptimize(velmora::listFolderForms(folder));
        listing += double(alone.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["forms"] = count;
    state.counters["first_rows_ms"] = firstRows / runs;
    state.counters["longest_step_ms"] = longestStep / runs;
    state.counters["all_read_ms"] = allRead / runs;
    state.counters["listing_ms"] = listing / runs;
    state.counters["first_rows_per_listing"] = firstRows / listing;
}
BENCHMARK(BM_OpenFolderView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

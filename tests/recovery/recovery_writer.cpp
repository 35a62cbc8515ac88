// A program of the recovery tests: starts a recovery store and writes the
// states of recovery_states.h into one entry, printing each state's number
// once it is written, until it is killed.
//
//   recovery_writer STORE FORM.lrm [--hold]
//
// With --hold it writes state 1 only and then waits to be killed.

#include "recovery/recovery_store.h"
#include "recovery_states.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3)
        return 2;
    velmora::RecoveryStore store(arguments[1]);
    const QString entry = store.newEntry();
    const bool hold = arguments.contains(QStringLiteral("--hold"));
    for (int n = 1;; ++n) {
        store.write(entry, {recoveryState(n, arguments[2]), QDateTime::currentDateTimeUtc()});
        std::printf("%d\n", n);
        std::fflush(stdout);
        while (hold) // NOLINT(bugprone-infinite-loop): the test kills the writer here
            QThread::sleep(60);
    }
}

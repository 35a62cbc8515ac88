/*
 * Watches the whole application's events until a widget named Panel1 is first painted, then prints
 * the monotonic time and ends the event loop.
 */
#include "app/main/startup_probe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace velmora {
namespace {

class FirstFormPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("Panel1")) {
            qApp->removeEventFilter(this);
            // Once this paint and its flush to the screen are done.
            QTimer::singleShot(0, qApp, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                // Seconds become nanoseconds in 64 bits: 12 s and 5 ns print as 12000000005.
                std::printf("painted %lld\n",
                            static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
                std::fflush(stdout);
                QApplication::exit(0);
            });
        }
        // The paint is only observed; returning true would swallow it and leave the panel undrawn.
        return false;
    }
};

} // namespace

void reportFirstFormPaintWhenAsked()
{
    if (qEnvironmentVariableIsSet("VELMORA_REPORT_FIRST_PAINT"))
        qApp->installEventFilter(new FirstFormPaint(qApp));
}

} // namespace velmora

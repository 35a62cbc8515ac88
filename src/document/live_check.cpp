/*
 * Gathers bursts of text changes into one check by the subclass, and signals when findings are new
 * or gone.
 */
#include "document/live_check.h"

#include "document/form_document.h"

namespace velmora {

LiveCheck::LiveCheck(FormDocument& document, bool enabled, QObject* parent)
    : QObject(parent), document_(document)
{
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMilliseconds);
    connect(&pause_, &QTimer::timeout, this, &LiveCheck::checkNow);
    connect(&document_, &FormDocument::textChanged, this, [this](std::string_view control) {
        if (enabled_ && reads(control))
            pause_.start();
    });
    // enabled_ is still false here, so passing false returns early and never reaches the pure
    // virtual forget() during construction.
    setEnabled(enabled);
}

void LiveCheck::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_) {
        pause_.start();
        return;
    }
    pause_.stop();
    hasResult_ = false;
    forget();
    emit checked();
}

void LiveCheck::checkNow()
{
    if (!enabled_)
        return;
    // Drops a pending pause, so a direct call is not followed by a second check.
    pause_.stop();
    hasResult_ = judge();
    emit checked();
}

} // namespace velmora

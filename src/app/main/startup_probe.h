#pragma once

namespace velmora {

/// For the start-up benchmark of the real program only: when
/// VELMORA_REPORT_FIRST_PAINT is set, the program writes "painted N" to
/// standard output, N the monotonic clock in nanoseconds, once the front
/// page of the first form window has been painted, and quits.
void reportFirstFormPaintWhenAsked();

} // namespace velmora

#pragma once

namespace velmora {

/// Qt's raster engine hands the pieces of tall fills and lines (the
/// scroll bars, the toolbar) to the global thread pool, whose threads are
/// made when first asked for: on the window's thread, in the middle of the
/// first frame. This makes them now, from a thread of the pool itself, so
/// that the window's thread goes on meanwhile.
void startPaintingThreadsAhead();

} // namespace velmora

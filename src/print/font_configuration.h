#pragma once

#include <thread>

namespace velmora {

/// Reads the system's font configuration (fontconfig's: the fonts Qt finds
/// on Linux) on a thread of its own from construction on, so that what the
/// program does before its first font goes on meanwhile. wait() before the
/// first font is asked for: the font database would read it a second time
/// beside this. Destruction waits too, unless left.
class FontConfigurationAhead {
public:
    FontConfigurationAhead();
    ~FontConfigurationAhead();
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

    void wait();
    /// For a program that ends without a font: it leaves the thread to end
    /// with the process instead of waiting for it (fontconfig keeps nothing
    /// that the exit tears down).
    void leave();

private:
    std::thread reading_;
};

} // namespace velmora

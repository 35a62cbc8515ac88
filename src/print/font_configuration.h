#pragma once

#include <thread>

namespace velmora {

/// Reads the system's font configuration (fontconfig's: the fonts Qt finds
/// on Linux) on a thread of its own from construction on, so that what the
/// program does before its first font goes on meanwhile. wait() before the
/// first font is asked for: the font database would read it a second time
/// beside this, and then owns it. A program that ends without having waited
/// asked for no font, and destruction gives back what was read.
class FontConfigurationAhead {
public:
    FontConfigurationAhead();
    ~FontConfigurationAhead();
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

    void wait();

private:
    std::thread reading_;
    bool handedOn_ = false;
};

} // namespace velmora

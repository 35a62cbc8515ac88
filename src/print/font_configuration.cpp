#include "print/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace velmora {

FontConfigurationAhead::FontConfigurationAhead() : reading_([] { FcInit(); }) {}

FontConfigurationAhead::~FontConfigurationAhead()
{
    wait();
}

void FontConfigurationAhead::wait()
{
    if (reading_.joinable())
        reading_.join();
}

void FontConfigurationAhead::leave()
{
    if (reading_.joinable())
        reading_.detach();
}

} // namespace velmora

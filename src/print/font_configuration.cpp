#include "print/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace velmora {

FontConfigurationAhead::FontConfigurationAhead() : reading_([] { FcInit(); }) {}

FontConfigurationAhead::~FontConfigurationAhead()
{
    if (reading_.joinable())
        reading_.join();
    // Nobody else will: fontconfig keeps part of what it parsed where only
    // its own teardown finds it.
    if (!handedOn_)
        FcFini();
}

void FontConfigurationAhead::wait()
{
    if (reading_.joinable())
        reading_.join();
    handedOn_ = true;
}

} // namespace velmora

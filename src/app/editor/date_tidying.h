#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace velmora {

class FormDocument;

/// When the user leaves a date box of `control` (see yearMonthControls), a
/// year and month typed plainly ("1979．03", "1979年3月") become the form's
/// digits ("197903"); other texts stay as typed.
void tidyDateOnLeaving(QWidget* box, FormDocument& document, std::string_view control);

} // namespace velmora

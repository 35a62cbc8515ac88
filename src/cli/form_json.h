#pragma once

#include "document/form.h"

#include <nlohmann/json.hpp>

namespace velmora::cli {

/// Every text control of the field table in its order, its text in UTF-8
/// (line breaks kept as CR LF), then "photo": null or its kind and size.
nlohmann::ordered_json formToJson(const Form& form);

/// Sets every text control from an object of control names to texts, such
/// as formToJson() gives (its "photo" is passed over); a control that is not
/// named becomes empty. Throws velmora::Error, having changed nothing, for
/// anything but an object of known names to strings.
void formFromJson(const nlohmann::json& object, Form& form);

} // namespace velmora::cli

#pragma once

#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace velmora {
class MemoryForm;
}

namespace velmora::cli {

/// What a command that judges forms found in one of them.
struct FormReport {
    std::optional<std::string> error; ///< why the form could not be read or judged
    bool faulty = false;              ///< the form breaks a rule
    std::string text;                 ///< the report as printed, UTF-8
    nlohmann::ordered_json json;      ///< the report's members beside "file"
};

/// Reads every form of `paths` on the worker threads, judges each with
/// `judge` and prints the reports in the order of `paths`: as text, each
/// headed by the form's name when `headed`, or as one JSON array. A form
/// that cannot be read outweighs a faulty one: returns kExitBadInput, else
/// kExitFault when any form is faulty, else kExitOk.
int reportOnForms(const QStringList& paths, bool headed, bool json,
                  const std::function<FormReport(MemoryForm&)>& judge);

} // namespace velmora::cli

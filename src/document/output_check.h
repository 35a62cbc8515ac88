#pragma once

// The check every command and save dialog makes before it writes: an output
// must not be one of the command's inputs, and must carry the extension of
// what is written into it.

#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

/// Why `output` may not be written, or nothing when it may: it is the same
/// file as one of `inputs` (through links, hard links and other spellings
/// alike), or its extension, or that of the file it links to, is none of
/// `extensions` (".pdf"; letter case does not matter).
std::optional<QString> refusedOutput(const QString& output,
                                     std::initializer_list<std::string_view> extensions,
                                     const std::vector<QString>& inputs);

/// refusedOutput for saving a form: the name must end in ".lrm", and neither
/// the form file nor the photo file written beside it may be an input.
std::optional<QString> refusedFormOutput(const QString& lrmPath, const std::vector<QString>& inputs);

/// The inputs a form brings with it: its file and its photo file.
std::vector<QString> formInputs(const QString& lrmPath);

} // namespace velmora

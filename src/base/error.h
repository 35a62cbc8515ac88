#pragma once

#include <stdexcept>

namespace velmora {

/// An error whose text (UTF-8) is meant for the user as it stands, such as
/// "第 30 项缺失". The user interface shows it in a message
/// box; the command-line tool prints it on stderr.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A file could not be written: what was read is fine, the save failed.
/// The command-line tool tells it apart from bad input by its exit code.
class WriteError : public Error {
public:
    using Error::Error;
};

/// A file whose content could not be read completely: a record that breaks
/// off, a picture that does not decode. The text is the reader's own; the
/// windows name the file and say it is damaged before it.
class DamagedFileError : public Error {
public:
    using Error::Error;
};

} // namespace velmora

#pragma once

#include "base/gbk.h"
#include "base/message_sink.h"
#include "word/zip_archive.h"

#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::test {

/// Keeps the messages an operation shows, as UTF-8.
class RecordingSink : public MessageSink {
public:
    void showMessage(const GbkString& text) override { messages.push_back(gbk::toUtf8(text)); }
    std::vector<std::string> messages;
};

/// A .docx package around a body of WordprocessingML, with every namespace
/// prefix the tests use declared, and the given relationships of the main
/// part (the inner XML of its .rels part).
std::string DocxWithBody(std::string_view body, std::string_view relationships = {},
                         std::vector<ZipEntry> extraParts = {});

/// Two plain tables in the form's numbering, 10 rows of 7 cells and 11 rows
/// of 6, every cell holding "r<row>c<column>" but the birth cell, which holds
/// "1970.05(45岁)".
std::string PlainFormBody(std::string_view birth = "1970.05(45岁)");

/// Writes `size` bytes of `value`, least significant first, at `offset`.
void PutLittleEndian(std::string& bytes, std::size_t offset, std::uint64_t value, int size);

/// A compound file of 512-byte sectors whose root storage holds the given
/// streams (name, content): the sector table, the directory, then the
/// streams, each padded to 4096 bytes so that none lives in the mini stream.
std::string CompoundFileWithStreams(const std::vector<std::pair<std::string, std::string>>& streams);

/// Writes bytes to a file in `dir` and returns its path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const std::string& bytes);

/// The template the build makes beside the tests.
QString TemplatePath();

/// python3 with python-docx, or empty when the build found none.
QString PythonWithDocx();

/// Runs one of the Python scripts beside the tests; returns its stdout and
/// fails the test when it exits with an error.
std::string RunPythonScript(const char* script, const QStringList& arguments);

/// The folder of the documents make_fixtures.py builds, made once for every
/// test process of the build (and again when the generator changes); empty
/// without python-docx. Tests only read it.
QString GeneratedFixtures();

/// What python-docx reads from a .docx (see read_cells.py).
nlohmann::json ReadCellsWithPythonDocx(const QString& docx);

} // namespace velmora::test

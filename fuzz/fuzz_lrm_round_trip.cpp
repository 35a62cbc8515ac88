// The LRM writer and reader as a pair: any texts in every control are
// written to a file and read back. Each comes back as it went in, but for
// what the format documents (points of the date fields, spaces of list
// entries, line breaks as CR LF) and what the writer reports it adjusted;
// or the writer refuses the form with a clear error.

#include "base/error.h"
#include "base/text_helpers.h"
#include "document/field_limits.h"
#include "document/field_table.h"
#include "document/lrm_fields.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"

#include <QDir>
#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace velmora;

// The reader's line rule: every CR dropped, LF read as CR LF, byte 26 the end.
GbkString asReadFromFile(std::string_view text)
{
    GbkString out;
    for (char byte : text) {
        if (byte == '\x1A')
            break;
        if (byte == '\n')
            out += '\r';
        if (byte != '\r')
            out += byte;
    }
    return out;
}

bool isDateField(std::string_view control)
{
    return std::ranges::any_of(
        lrm::kPlainFields, [&](const lrm::PlainField& f) { return f.control == control && f.dropPoints; });
}

bool isPlainField(std::string_view control)
{
    return std::ranges::any_of(lrm::kPlainFields,
                               [&](const lrm::PlainField& f) { return f.control == control; });
}

bool isStored(std::string_view control)
{
    return control != "MemTianBiao" && control != "MemTianBiaoRen";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    MemoryForm form;
    for (const FieldSpec& field : textFields())
        form.setText(field.control, provider.ConsumeRandomLengthString(4096));

    // One file for every input, removed when the fuzzer ends.
    static const struct RecordFile {
        QString path = QDir::temp().filePath(QStringLiteral("fuzz_lrm_round_trip_%1.lrm").arg(getpid()));
        ~RecordFile() { QFile::remove(path); }
    } file;

    LrmWriteReport report;
    GbkString record;
    try {
        checkFieldLimits(form);
        record = buildLrmRecord(form, &report) + "\r\n";
    } catch (const Error&) {
        return 0;
    }
    QFile out(file.path);
    if (!out.open(QIODevice::WriteOnly))
        return 0;
    out.write(record.data(), static_cast<qint64>(record.size()));
    out.close();

    MemoryForm back;
    loadLrmTexts(back, file.path); // a record of the writer always reads whole
    for (const FieldSpec& field : textFields()) {
        const std::string_view control = field.control;
        if (!isStored(control) ||
            std::ranges::find(report.adjustedControls, control) != report.adjustedControls.end())
            continue;
        GbkString expected = asReadFromFile(form.text(control));
        if (isDateField(control))
            expected = deleteAll(expected, '.');
        if (!isPlainField(control))
            expected = deleteAll(expected, ' ');
        if (back.text(control) != expected)
            std::abort();
    }
    return 0;
}

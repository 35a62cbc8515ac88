// The LRM reader on arbitrary record text; a form it reads is written and
// read again, and must come back the same.

#include "base/error.h"
#include "document/field_table.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velmora;
    MemoryForm form;
    try {
        parseLrmText(form, std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Error&) {
        return 0;
    }
    // What the writer stores, the reader gives back unchanged: a second
    // round changes nothing.
    MemoryForm once;
    parseLrmText(once, buildLrmRecord(form) + "\r\n");
    MemoryForm twice;
    parseLrmText(twice, buildLrmRecord(once) + "\r\n");
    for (const FieldSpec& field : textFields())
        if (once.text(field.control) != twice.text(field.control))
            std::abort();
    return 0;
}

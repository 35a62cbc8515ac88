/*
 * Keeps a form's texts in a vector whose slots follow the field table, with control names
 * translated to indexes on every access.
 */
#include "document/memory_form.h"

#include "document/field_table.h"

#include <stdexcept>

namespace velmora {
namespace {

// An unknown name throws, so setText() never writes outside the vector.
std::size_t indexOf(std::string_view control)
{
    const auto index = textFieldIndex(control);
    if (!index)
        throw std::invalid_argument("no text control named " + std::string(control));
    return *index;
}

} // namespace

MemoryForm::MemoryForm() : texts_(textFields().size()) {}

GbkString MemoryForm::text(std::string_view control) const
{
    return texts_[indexOf(control)];
}

void MemoryForm::setText(std::string_view control, std::string_view text)
{
    texts_[indexOf(control)] = GbkString(text);
}

} // namespace velmora

#include "cli/form_json.h"

#include "base/error.h"
#include "document/field_table.h"

#include <vector>

namespace velmora::cli {

nlohmann::ordered_json formToJson(const Form& form)
{
    // The field table names each control once: its entries are appended to
    // the object's list as they are, where inserting each would first look
    // every earlier key over.
    using Object = nlohmann::ordered_json::object_t;
    Object fields;
    auto& entries = static_cast<std::vector<Object::value_type>&>(fields);
    entries.reserve(textFields().size() + 1);
    for (const FieldSpec& field : textFields())
        entries.emplace_back(std::string(field.control), gbk::toUtf8(form.text(field.control)));
    nlohmann::ordered_json object(std::move(fields));
    if (const auto& photo = form.photo()) {
        object["photo"] = {{"kind", photoKindName(photo->kind)},
                           {"width", photo->size.width()},
                           {"height", photo->size.height()}};
    } else {
        object["photo"] = nullptr;
    }
    return object;
}

void formFromJson(const nlohmann::json& object, Form& form)
{
    if (!object.is_object())
        throw Error("the input must be one JSON object of control names to texts");
    for (const auto& [name, value] : object.items()) {
        if (name == "photo")
            continue; // what show prints of the photo; the picture itself comes from --photo
        if (!textFieldIndex(name))
            throw Error("unknown control \"" + name + "\"");
        if (!value.is_string())
            throw Error("the text of " + name + " must be a string");
    }
    for (const FieldSpec& field : textFields()) {
        const auto found = object.find(std::string(field.control));
        form.setText(field.control,
                     found == object.end() ? GbkString() : gbk::fromUtf8(found->get<std::string>()));
    }
}

} // namespace velmora::cli

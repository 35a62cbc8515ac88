#include "word/xml_part.h"

#include "base/error.h"
#include "word/xml_namespaces.h"

#include <algorithm>

namespace velmora {

void parseXmlPart(pugi::xml_document& document, std::string_view bytes, std::string_view partName)
{
    // A part of fewer bytes than the limit cannot hold more elements: it is
    // not counted (a byte loop as long as the parse of a small part).
    if (bytes.size() > kMaxXmlElements &&
        static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '<')) > kMaxXmlElements)
        throw Error("部件“" + std::string(partName) + "”中的元素超过文档允许的数量");
    pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result)
        throw Error("部件“" + std::string(partName) + "”不是格式正确的XML（第 " +
                    std::to_string(result.offset) + " 字节：" + result.description() + "）");
    canonicalizeNamespaces(document);
}

std::string serializeXmlPart(const pugi::xml_document& document)
{
    struct StringWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override
        {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    writer.text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.text);
}

void checkXmlDepth(int depth)
{
    if (depth > kMaxXmlDepth)
        throw Error("文档中元素的嵌套层次太深");
}

} // namespace velmora

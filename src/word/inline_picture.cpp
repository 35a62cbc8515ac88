// Putting a picture into a table cell as an inline shape.

#include "word/word_document.h"

#include "base/error.h"
#include "word/wordml_walk.h"

#include <cmath>

namespace velmora {

namespace {

constexpr const char* kWordDrawingNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kPictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";

constexpr double kEmuPerPoint = 12700;

void declareNamespace(pugi::xml_node root, const char* prefix, const char* uri)
{
    std::string attribute = std::string("xmlns:") + prefix;
    if (!root.attribute(attribute.c_str()))
        root.append_attribute(attribute.c_str()) = uri;
}

// Drawing object ids must be unique in the document.
unsigned nextDrawingId(pugi::xml_node root)
{
    unsigned highest = 0;
    for (pugi::xpath_node node : root.select_nodes("//wp:docPr"))
        highest = std::max(highest, node.node().attribute("id").as_uint());
    return highest + 1;
}

void setAttributes(pugi::xml_node node, std::initializer_list<std::pair<const char*, std::string>> attributes)
{
    for (const auto& [name, value] : attributes)
        node.append_attribute(name) = value.c_str();
}

} // namespace

void WordDocument::putInlinePicture(const WordCell& cell, const std::string& jpegBytes, double widthPoints,
                                    double heightPoints)
{
    if (jpegBytes.empty())
        throw Error("没有可放入单元格的图片");
    std::string partName = package_.unusedPartName("word/media/velmora_image", ".jpeg");
    package_.setPart(partName, jpegBytes);
    package_.ensureDefaultContentType("jpeg", "image/jpeg");
    std::string target = partName.substr(std::string_view("word/").size());
    std::string relationship = package_.addRelationship(mainPart_, kImageRelationship, target);

    pugi::xml_node root = main_->document_element();
    declareNamespace(root, "wp", kWordDrawingNamespace);
    declareNamespace(root, "r", kRelationshipsNamespace);
    std::string id = std::to_string(nextDrawingId(root));
    std::string cx = std::to_string(std::lround(widthPoints * kEmuPerPoint));
    std::string cy = std::to_string(std::lround(heightPoints * kEmuPerPoint));

    // The cell keeps its first paragraph's formatting and gets the picture
    // as its only content.
    WordCell(cell).setText(QString());
    pugi::xml_node paragraph = cell.node().last_child();
    pugi::xml_node run = paragraph.append_child("w:r");
    pugi::xml_node inlineShape = run.append_child("w:drawing").append_child("wp:inline");
    setAttributes(inlineShape, {{"distT", "0"}, {"distB", "0"}, {"distL", "0"}, {"distR", "0"}});
    setAttributes(inlineShape.append_child("wp:extent"), {{"cx", cx}, {"cy", cy}});
    setAttributes(inlineShape.append_child("wp:effectExtent"),
                  {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
    setAttributes(inlineShape.append_child("wp:docPr"), {{"id", id}, {"name", "Picture " + id}});
    pugi::xml_node locks =
        inlineShape.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    setAttributes(locks, {{"xmlns:a", kDrawingNamespace}, {"noChangeAspect", "1"}});

    pugi::xml_node graphic = inlineShape.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = kDrawingNamespace;
    pugi::xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = kPictureNamespace;
    pugi::xml_node picture = data.append_child("pic:pic");
    picture.append_attribute("xmlns:pic") = kPictureNamespace;
    pugi::xml_node names = picture.append_child("pic:nvPicPr");
    setAttributes(names.append_child("pic:cNvPr"), {{"id", "0"}, {"name", "photo.jpeg"}});
    names.append_child("pic:cNvPicPr");
    pugi::xml_node fill = picture.append_child("pic:blipFill");
    fill.append_child("a:blip").append_attribute("r:embed") = relationship.c_str();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node shapeProperties = picture.append_child("pic:spPr");
    pugi::xml_node transform = shapeProperties.append_child("a:xfrm");
    setAttributes(transform.append_child("a:off"), {{"x", "0"}, {"y", "0"}});
    setAttributes(transform.append_child("a:ext"), {{"cx", cx}, {"cy", cy}});
    pugi::xml_node geometry = shapeProperties.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
}

} // namespace velmora

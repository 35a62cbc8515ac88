// Putting a picture into a table cell as an inline shape.

#include "word/inline_picture.h"

#include "word/word_document.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

constexpr const char* kWordDrawingNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kPictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// An inch is 914400 EMU and 72 points, which gives 12700 for a point.
constexpr double kEmuPerPoint = 12700;

void declareNamespace(pugi::xml_node root, const char* prefix, const char* uri)
{
    std::string attribute = std::string("xmlns:") + prefix;
    // A repeated attribute would make the XML malformed, so a prefix already declared is left
    // alone; calling this again on the same root changes nothing.
    if (!root.attribute(attribute.c_str()))
        root.append_attribute(attribute.c_str()) = uri;
}

// Appends without looking for attributes of the same name, so it is meant for elements just
// created.
void setAttributes(pugi::xml_node node, std::initializer_list<std::pair<const char*, std::string>> attributes)
{
    for (const auto& [name, value] : attributes)
        node.append_attribute(name) = value.c_str();
}

} // namespace

// The returned relationship id is what putInlinePicture needs for its image.
PicturePart addPicturePart(OoxmlPackage& package, std::string_view mainPart, std::string jpegBytes)
{
    std::string partName = package.unusedPartName("word/media/velmora_image", ".jpeg");
    package.setPart(partName, std::move(jpegBytes));
    package.ensureDefaultContentType("jpeg", "image/jpeg");
    // A relationship's target is relative to the folder of the part that owns it, so
    // "word/media/x.jpeg" becomes "media/x.jpeg". This fits a main part that lies directly in
    // "word/".
    std::string target = partName.substr(std::string_view("word/").size());
    std::string relationship = package.addRelationship(mainPart, kImageRelationship, target);
    return {std::move(partName), std::move(relationship)};
}

void declarePictureNamespaces(pugi::xml_node root)
{
    // The prefixes "a" and "pic" are not declared here, because putInlinePicture declares them
    // inside the drawing itself.
    declareNamespace(root, "wp", kWordDrawingNamespace);
    declareNamespace(root, "r", kRelationshipsNamespace);
}

// Drawing object ids must be unique in the document.
unsigned highestDrawingId(pugi::xml_node node)
{
    // Walks the tree in document order by links instead of recursion, so deep nesting costs no
    // stack. An id that is missing or not a number reads as 0 and does not raise the result.
    unsigned highest = 0;
    const pugi::xml_node top = node;
    while (node) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "wp:docPr") == 0)
            highest = std::max(highest, node.attribute("id").as_uint());
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor with a following sibling. Stopping
        // at `top` keeps the walk from running into the siblings of the node it was given.
        while (node != top && !node.next_sibling())
            node = node.parent();
        node = node == top ? pugi::xml_node() : node.next_sibling();
    }
    return highest;
}

// The "wp" and "r" prefixes must be declared on an ancestor, and `drawingId` must not be in use
// yet; neither is checked here.
void putInlinePicture(pugi::xml_node cell, std::string_view relationship, unsigned drawingId,
                      double widthPoints, double heightPoints)
{
    std::string id = std::to_string(drawingId);
    // The size attributes take whole numbers, so the product is rounded: 100.5 points become
    // 1276350.
    std::string cx = std::to_string(std::lround(widthPoints * kEmuPerPoint));
    std::string cy = std::to_string(std::lround(heightPoints * kEmuPerPoint));

    // The cell keeps its first paragraph's formatting and gets the picture
    // as its only content.
    WordCell(cell).setText(QString());
    // Relies on setText leaving a paragraph as the cell's last child. The run is appended, so it
    // follows the paragraph's properties.
    pugi::xml_node paragraph = cell.last_child();
    pugi::xml_node run = paragraph.append_child("w:r");
    pugi::xml_node inlineShape = run.append_child("w:drawing").append_child("wp:inline");
    setAttributes(inlineShape, {{"distT", "0"}, {"distB", "0"}, {"distL", "0"}, {"distR", "0"}});
    setAttributes(inlineShape.append_child("wp:extent"), {{"cx", cx}, {"cy", cy}});
    setAttributes(inlineShape.append_child("wp:effectExtent"),
                  {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
    setAttributes(inlineShape.append_child("wp:docPr"), {{"id", id}, {"name", "Picture " + id}});
    pugi::xml_node locks =
        inlineShape.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    // The namespace is declared here and again on a:graphic because the two stand in separate
    // branches, and a declaration reaches only its own element and what is below it.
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
    // The string copy supplies the terminating null that a string_view does not promise.
    fill.append_child("a:blip").append_attribute("r:embed") = std::string(relationship).c_str();
    // The image is stretched over the whole frame, so its proportions hold only if the given width
    // and height have the same ratio as the image.
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node shapeProperties = picture.append_child("pic:spPr");
    pugi::xml_node transform = shapeProperties.append_child("a:xfrm");
    setAttributes(transform.append_child("a:off"), {{"x", "0"}, {"y", "0"}});
    // Repeats the size in wp:extent from the same strings, so the picture and the room kept for it
    // in the line agree.
    setAttributes(transform.append_child("a:ext"), {{"cx", cx}, {"cy", cy}});
    pugi::xml_node geometry = shapeProperties.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
}

} // namespace velmora

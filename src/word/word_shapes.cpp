// The drawing objects of the main text, as Word's Shapes and InlineShapes
// collections count them, and their embedded pictures.

#include "word/word_document.h"

#include "word/wordml_walk.h"
#include "word/xml_part.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace velmora {

namespace {

using wordml::isNamed;

constexpr std::string_view kVmlShapes[] = {"v:shape", "v:rect",     "v:roundrect", "v:oval",  "v:line",
                                           "v:group", "v:polyline", "v:arc",       "v:curve", "v:image"};

bool isVmlShape(pugi::xml_node node)
{
    return std::any_of(std::begin(kVmlShapes), std::end(kVmlShapes),
                       [&](std::string_view name) { return isNamed(node, name); });
}

// The value of one property of a VML style ("position:absolute;z-index:-3").
std::string_view styleProperty(std::string_view style, std::string_view property)
{
    while (!style.empty()) {
        std::size_t end = style.find(';');
        std::string_view item = style.substr(0, end);
        style = end == std::string_view::npos ? std::string_view() : style.substr(end + 1);
        std::size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            continue;
        auto trimmed = [](std::string_view s) {
            while (!s.empty() && s.front() == ' ')
                s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ')
                s.remove_suffix(1);
            return s;
        };
        if (trimmed(item.substr(0, colon)) == property)
            return trimmed(item.substr(colon + 1));
    }
    return {};
}

std::int64_t toNumber(std::string_view text)
{
    std::int64_t value = 0;
    bool negative = !text.empty() && text.front() == '-';
    for (char c : text.substr(negative ? 1 : 0)) {
        if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10)
            break;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

struct FoundShape {
    WordShape shape;
    bool floating;
    std::int64_t zOrder; // floating shapes only
};

// Where a picture element keeps its fill and its shape properties.
pugi::xml_node shapeProperties(pugi::xml_node element)
{
    return element.child(isNamed(element, "pic:pic") ? "pic:spPr" : "wps:spPr");
}

pugi::xml_node blipFill(pugi::xml_node element)
{
    return isNamed(element, "pic:pic") ? element.child("pic:blipFill")
                                       : shapeProperties(element).child("a:blipFill");
}

// The element of a DrawingML object that holds its first embedded picture:
// a picture (pic:pic), a shape filled with a picture (a:blipFill on
// wps:wsp), or one of these in a group or canvas. A linked blip (r:link)
// has no r:embed; text boxes are not looked into.
pugi::xml_node pictureElement(pugi::xml_node node, int depth)
{
    checkXmlDepth(depth);
    if (isNamed(node, "pic:pic") || isNamed(node, "wps:wsp"))
        return node;
    if (isNamed(node, "mc:AlternateContent"))
        return pictureElement(wordml::chosenBranch(node), depth + 1);
    if (isNamed(node, "a:graphicData") || isNamed(node, "wpg:wgp") || isNamed(node, "wpg:grpSp") ||
        isNamed(node, "wpc:wpc") || isNamed(node, "mc:Choice") || isNamed(node, "mc:Fallback")) {
        for (pugi::xml_node child : node.children())
            if (pugi::xml_node found = pictureElement(child, depth + 1);
                found && *blipFill(found).child("a:blip").attribute("r:embed").value())
                return found;
    }
    return {};
}

// DrawingML gives crops in thousandths of a percent and angles in 60000ths
// of a degree.
PictureView drawingView(pugi::xml_node element)
{
    PictureView view;
    const pugi::xml_node crop = blipFill(element).child("a:srcRect");
    view.cropLeft = crop.attribute("l").as_double() / 100000;
    view.cropTop = crop.attribute("t").as_double() / 100000;
    view.cropRight = crop.attribute("r").as_double() / 100000;
    view.cropBottom = crop.attribute("b").as_double() / 100000;
    const pugi::xml_node transform = shapeProperties(element).child("a:xfrm");
    view.flipHorizontal = transform.attribute("flipH").as_bool();
    view.flipVertical = transform.attribute("flipV").as_bool();
    view.rotationDegrees = transform.attribute("rot").as_double() / 60000;
    return view;
}

WordShape drawingShape(pugi::xml_node frame)
{
    const pugi::xml_node element = pictureElement(frame.child("a:graphic").child("a:graphicData"), 0);
    if (!element)
        return {frame, {}, {}};
    return {frame, blipFill(element).child("a:blip").attribute("r:embed").value(), drawingView(element)};
}

// A VML number: a plain fraction or angle, or one in 65536ths ("16384f",
// "5898240fd").
double vmlNumber(std::string_view text)
{
    const bool fixed = text.ends_with("f") || text.ends_with("fd");
    const double value = std::atof(std::string(text).c_str());
    return fixed ? value / 65536 : value;
}

PictureView vmlView(pugi::xml_node shape, pugi::xml_node data)
{
    PictureView view;
    view.cropLeft = vmlNumber(data.attribute("cropleft").value());
    view.cropTop = vmlNumber(data.attribute("croptop").value());
    view.cropRight = vmlNumber(data.attribute("cropright").value());
    view.cropBottom = vmlNumber(data.attribute("cropbottom").value());
    const std::string_view style = shape.attribute("style").value();
    const std::string_view flip = styleProperty(style, "flip");
    view.flipHorizontal = flip.find('x') != std::string_view::npos;
    view.flipVertical = flip.find('y') != std::string_view::npos;
    view.rotationDegrees = vmlNumber(styleProperty(style, "rotation"));
    return view;
}

// A VML shape's picture: its image data, or a fill that is a picture
// stretched over the shape; a group's first such picture.
WordShape vmlShape(pugi::xml_node shape, pugi::xml_node outer, int depth = 0)
{
    checkXmlDepth(depth);
    pugi::xml_node data = shape.child("v:imagedata");
    if (const char* id = data.attribute("r:id").value(); *id)
        return {outer, id, vmlView(shape, data)};
    if (const char* id = data.attribute("o:relid").value(); *id)
        return {outer, id, vmlView(shape, data)};
    pugi::xml_node fill = shape.child("v:fill");
    if (std::string_view(fill.attribute("type").value()) == "frame" && *fill.attribute("r:id").value())
        return {outer, fill.attribute("r:id").value(), vmlView(shape, {})};
    if (isNamed(shape, "v:group"))
        for (pugi::xml_node child : shape.children())
            if (isVmlShape(child))
                if (WordShape found = vmlShape(child, outer, depth + 1); !found.pictureRelationship.empty())
                    return found;
    return {outer, {}, {}};
}

class ShapeCollector {
public:
    std::vector<FoundShape> shapes;

    void walk(pugi::xml_node parent, int depth)
    {
        checkXmlDepth(depth);
        for (pugi::xml_node child : parent.children()) {
            if (child.type() != pugi::node_element)
                continue;
            if (isNamed(child, "w:drawing")) {
                drawing(child);
            } else if (isNamed(child, "w:pict") || isNamed(child, "w:object")) {
                vml(child);
            } else if (isNamed(child, "mc:AlternateContent")) {
                // The same shape given twice: take what Word itself would take.
                walk(wordml::chosenBranch(child), depth + 1);
            } else if (!isNamed(child, "w:txbxContent") && !isNamed(child, "w:del") &&
                       !isNamed(child, "w:moveFrom")) {
                // A deleted or moved-away picture is gone once every change is accepted.
                walk(child, depth + 1);
            }
        }
    }

private:
    void drawing(pugi::xml_node drawing)
    {
        for (pugi::xml_node frame : drawing.children()) {
            if (isNamed(frame, "wp:inline")) {
                shapes.push_back({drawingShape(frame), false, 0});
            } else if (isNamed(frame, "wp:anchor")) {
                // Word writes a shape behind the text with a negative VML
                // z-index and a positive relativeHeight with behindDoc set.
                std::int64_t height = toNumber(frame.attribute("relativeHeight").value());
                if (frame.attribute("behindDoc").as_bool())
                    height = -height;
                shapes.push_back({drawingShape(frame), true, height});
            }
        }
    }

    void vml(pugi::xml_node pict)
    {
        for (pugi::xml_node shape : pict.children()) {
            if (!isVmlShape(shape))
                continue;
            std::string_view style = shape.attribute("style").value();
            bool floating = styleProperty(style, "position") == "absolute";
            shapes.push_back({vmlShape(shape, shape), floating, toNumber(styleProperty(style, "z-index"))});
            return;
        }
    }
};

std::vector<FoundShape> collectShapes(pugi::xml_node body)
{
    ShapeCollector collector;
    collector.walk(body, 0);
    return std::move(collector.shapes);
}

} // namespace

std::vector<WordShape> WordDocument::floatingShapes() const
{
    std::vector<FoundShape> found = collectShapes(body());
    std::erase_if(found, [](const FoundShape& shape) { return !shape.floating; });
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundShape& a, const FoundShape& b) { return a.zOrder < b.zOrder; });
    std::vector<WordShape> shapes;
    for (FoundShape& shape : found)
        shapes.push_back(std::move(shape.shape));
    return shapes;
}

std::vector<WordShape> WordDocument::inlineShapes() const
{
    std::vector<WordShape> shapes;
    for (FoundShape& shape : collectShapes(body()))
        if (!shape.floating)
            shapes.push_back(std::move(shape.shape));
    return shapes;
}

std::optional<ShapePicture> WordDocument::picture(const WordShape& shape) const
{
    if (shape.pictureRelationship.empty())
        return std::nullopt;
    return referencedPart(shape.pictureRelationship);
}

} // namespace velmora

/*
 * Turns a filled report into XML and saves it. Pages and objects are walked in their stored order,
 * which is the painting order, and each object becomes one element chosen by its dynamic type.
 * Small helpers add the place, style and text that several kinds share. The whole XML is built in
 * memory before the atomic save begins.
 */
#include "print/report_file.h"

#include "files/atomic_save.h"

#include <QBuffer>

#include <pugixml.hpp>

#include <sstream>

namespace velmora::report {
namespace {

// Twelve significant digits without trailing zeros hide binary rounding: 0.1 + 0.2 is written as
// 0.3, and 210.0 as 210. QString::number ignores the locale, so the decimal separator stays a
// point.
void setNumber(pugi::xml_node& node, const char* name, double value)
{
    node.append_attribute(name) = QString::number(value, 'g', 12).toUtf8().constData();
}

void setText(pugi::xml_node& node, const char* name, const QString& value)
{
    node.append_attribute(name) = value.toUtf8().constData();
}

void writePlace(pugi::xml_node& node, const ReportObject& object)
{
    if (!object.name.isEmpty())
        setText(node, "name", object.name);
    setNumber(node, "x", object.rect.x());
    setNumber(node, "y", object.rect.y());
    setNumber(node, "w", object.rect.width());
    setNumber(node, "h", object.rect.height());
    // Painting draws no frame for a pen of zero or less, so the attribute is left out then.
    if (object.framePen > 0)
        setNumber(node, "frame", object.framePen);
}

void writeStyle(pugi::xml_node& node, const TextStyle& style)
{
    setText(node, "font", style.family);
    setNumber(node, "size", style.pointSize);
    node.append_attribute("bold") = style.bold ? "true" : "false";
    // The alignment is a set of flags, so each is tested by mask; with neither centre nor right
    // set, left is written.
    node.append_attribute("align") = style.alignment & Qt::AlignHCenter ? "center"
                                     : style.alignment & Qt::AlignRight ? "right"
                                                                        : "left";
    node.append_attribute("valign") = style.alignment & Qt::AlignVCenter  ? "middle"
                                      : style.alignment & Qt::AlignBottom ? "bottom"
                                                                          : "top";
    node.append_attribute("wrap") = style.wrap ? "true" : "false";
    setNumber(node, "padding", style.padding);
    setNumber(node, "line-spacing", style.lineSpacing);
}

// Every line ends in a line break, so that an empty last line is kept.
void writeLines(pugi::xml_node& node, const QStringList& lines)
{
    // The lines "A" and "" give "A\n\n", which splitTextLines() turns back into two lines; no
    // lines at all give an empty text.
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    node.text() = text.toUtf8().constData();
}

void writeObject(pugi::xml_node& page, const ReportObject& object)
{
    // An object of none of the kinds tested here adds no element.
    if (const auto* rect = dynamic_cast<const RectObject*>(&object)) {
        pugi::xml_node node = page.append_child("rect");
        writePlace(node, *rect);
        if (rect->fill.isValid())
            setText(node, "fill", rect->fill.name());
    } else if (const auto* line = dynamic_cast<const LineObject*>(&object)) {
        pugi::xml_node node = page.append_child("line");
        // A line is kept as a rect but written as its two end points, the same corners paint()
        // joins: x 10 with width 30 gives x2 40.
        setNumber(node, "x1", line->rect.left());
        setNumber(node, "y1", line->rect.top());
        setNumber(node, "x2", line->rect.right());
        setNumber(node, "y2", line->rect.bottom());
        setNumber(node, "pen", line->framePen);
    } else if (const auto* memo = dynamic_cast<const MemoObject*>(&object)) {
        pugi::xml_node node = page.append_child("memo");
        writePlace(node, *memo);
        writeStyle(node, memo->style);
        writeLines(node, memo->lines());
    } else if (const auto* rich = dynamic_cast<const RichTextObject*>(&object)) {
        pugi::xml_node node = page.append_child("richtext");
        writePlace(node, *rich);
        writeStyle(node, rich->style);
        // In points, like the font size, while the rect is in millimetres.
        setNumber(node, "indent", rich->hangingIndent);
        writeLines(node, rich->paragraphs());
    } else if (const auto* picture = dynamic_cast<const PictureObject*>(&object)) {
        pugi::xml_node node = page.append_child("picture");
        writePlace(node, *picture);
        // image() decodes the JPEG bytes when no decoded picture is held. If it gives a null
        // image, the element keeps its place and frame but has no content.
        if (const QImage image = picture->image(); !image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // XML text cannot carry raw bytes, hence base64.
            node.text() = png.toBase64().constData();
        }
    }
}

} // namespace

QByteArray preparedReportXml(const Report& report)
{
    pugi::xml_document document;
    // The declaration has to come before the root element; with one present, pugixml adds none of
    // its own on saving.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("report");
    root.append_attribute("version") = "1";
    for (const ReportPage& page : report.pages) {
        pugi::xml_node node = root.append_child("page");
        setNumber(node, "width", page.size.width());
        setNumber(node, "height", page.size.height());
        for (const auto& object : page.objects)
            writeObject(node, *object);
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

void savePreparedReport(const Report& report, const QString& path)
{
    saveFilesAtomically({{path, preparedReportXml(report)}});
}

} // namespace velmora::report

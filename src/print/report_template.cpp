/*
 * Builds a Report from XML bytes, or throws an Error whose message names the file and, for a fault
 * in the content, the line. loadReport reads the file under a byte limit, parseReport checks the
 * size and the amount of markup before pugixml builds its tree, and readReport walks that tree
 * page by page. The readers below it throw TemplateFault with a byte offset, which parseReport
 * turns into a line because it still holds the bytes. A single Budget passes through all objects,
 * so texts and pictures are limited for the report as a whole.
 */
#include "print/report_template.h"

#include "base/error.h"
#include "files/capped_file.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QBuffer>
#include <QImageReader>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::report {

namespace {

// Places and sizes are millimetres on a page no larger than this.
constexpr double kMaxPageMm = 2000;

// Markup for every object, page and style, their end tags and some
// comments.
constexpr qsizetype kMaxMarkup = 4 * (kMaxTemplateObjects + kMaxTemplatePages) + 1000;

// A fault inside the template, reported with the line it is on.
struct TemplateFault {
    // Bytes from the start of the parsed buffer; negative when pugixml cannot tell the place.
    std::ptrdiff_t offset;
    QString what;
};

[[noreturn]] void fault(const pugi::xml_node& node, const QString& what)
{
    throw TemplateFault{node.offset_debug(), what};
}

QString elementName(const pugi::xml_node& node)
{
    return QStringLiteral("<%1>").arg(QString::fromUtf8(node.name()));
}

using Names = std::vector<std::string_view>;

// The left list is taken by value, so the shared constant lists stay as they are when an element
// adds its own names.
Names operator+(Names names, const Names& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// An unknown name is a fault and not skipped, since a misspelled optional attribute would
// otherwise silently leave its default in force.
void checkAttributes(const pugi::xml_node& node, const Names& allowed)
{
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        if (std::find(allowed.begin(), allowed.end(), attribute.name()) == allowed.end())
            fault(node, QStringLiteral("%1 不认识属性 %2")
                            .arg(elementName(node), QString::fromUtf8(attribute.name())));
    }
}

// Finds an attribute on the element itself, else on the style it names.
class Attributes {
public:
    Attributes(const pugi::xml_node& node, const pugi::xml_node& style) : node_(node), style_(style) {}

    const pugi::xml_node& node() const { return node_; }

    // The element wins over its style: size 9 on a memo beats size 12 on the style. A null style
    // is fine, because pugixml answers lookups on a null node with a null attribute.
    pugi::xml_attribute find(const char* name) const
    {
        pugi::xml_attribute attribute = node_.attribute(name);
        return attribute ? attribute : style_.attribute(name);
    }

    // Without a fallback the attribute is required. Both bounds are allowed values; the fallback
    // is returned without being checked against them.
    double number(const char* name, double min, double max, std::optional<double> fallback = {}) const
    {
        const pugi::xml_attribute attribute = find(name);
        if (!attribute) {
            if (fallback)
                return *fallback;
            fault(node_, QStringLiteral("%1 缺少属性 %2").arg(elementName(node_), QString::fromUtf8(name)));
        }
        const std::string_view text = attribute.value();
        double value = 0;
        // from_chars ignores the locale, so the decimal sign is a point everywhere. It stops at
        // the first character that does not fit, hence the test of end: "10mm" parses as 10 but
        // leaves "mm" and is refused, as are an empty text and a leading space.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
            fault(node_,
                  QStringLiteral("%1 的属性 %2=\"%3\" 应是 %4 到 %5 之间的数")
                      .arg(elementName(node_), QString::fromUtf8(name), QString::fromUtf8(attribute.value()))
                      .arg(min)
                      .arg(max));
        return value;
    }

    bool flag(const char* name, bool fallback) const
    {
        const pugi::xml_attribute attribute = find(name);
        if (!attribute)
            return fallback;
        const std::string_view text = attribute.value();
        if (text == "true" || text == "1")
            return true;
        if (text == "false" || text == "0")
            return false;
        fault(node_, QStringLiteral("%1 的属性 %2 应是 true 或 false")
                         .arg(elementName(node_), QString::fromUtf8(name)));
    }

    // One of `choices`, as the index into them.
    int choice(const char* name, std::initializer_list<std::string_view> choices, int fallback) const
    {
        const pugi::xml_attribute attribute = find(name);
        if (!attribute)
            return fallback;
        // The position in the list is the result, so callers that index an array with it must keep
        // both in the same order.
        int index = 0;
        for (std::string_view choice : choices) {
            if (choice == attribute.value())
                return index;
            ++index;
        }
        fault(node_,
              QStringLiteral("%1 的属性 %2=\"%3\" 不是可用的值")
                  .arg(elementName(node_), QString::fromUtf8(name), QString::fromUtf8(attribute.value())));
    }

private:
    pugi::xml_node node_;
    pugi::xml_node style_;
};

const Names kTextAttributes = {"font", "size", "bold", "align", "valign", "wrap", "padding", "line-spacing"};

// Starts from the defaults of TextStyle and passes each as the fallback, so an attribute found
// neither on the element nor on its style keeps the default.
TextStyle readTextStyle(const Attributes& attributes)
{
    TextStyle style;
    if (const pugi::xml_attribute font = attributes.find("font"))
        style.family = QString::fromUtf8(font.value());
    style.pointSize = attributes.number("size", 1, 200, style.pointSize);
    style.bold = attributes.flag("bold", style.bold);
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // The words stand in the order of the arrays above: "center" is choice 1 and picks
    // AlignHCenter. Changing one list means changing the other.
    style.alignment = horizontal[attributes.choice("align", {"left", "center", "right"}, 0)] |
                      vertical[attributes.choice("valign", {"top", "middle", "bottom"}, 0)];
    style.wrap = attributes.flag("wrap", style.wrap);
    style.padding = attributes.number("padding", 0, 100, style.padding);
    style.lineSpacing = attributes.number("line-spacing", 0.5, 5, style.lineSpacing);
    return style;
}

void readPlace(ReportObject& object, const Attributes& attributes)
{
    // The name is read from the element alone, not through the style, as it must be unique in the
    // report while a style is shared.
    if (const pugi::xml_attribute name = attributes.node().attribute("name"))
        object.name = QString::fromUtf8(name.value());
    // These four have no fallback and a style may not carry them, so each placed object states its
    // own. The position may be negative, the size may not.
    object.rect = QRectF(attributes.number("x", -kMaxPageMm, kMaxPageMm),
                         attributes.number("y", -kMaxPageMm, kMaxPageMm),
                         attributes.number("w", 0, kMaxPageMm), attributes.number("h", 0, kMaxPageMm));
    object.framePen = attributes.number("frame", 0, 10, 0.0);
}

const Names kPlaceAttributes = {"name", "x", "y", "w", "h", "frame", "style"};

// What the report's objects hold so far: their pictures' pixels and their
// texts' characters are bounded together.
struct Budget {
    qint64 pixels = 0;
    qint64 characters = 0;
};

// The checks run from cheap to costly: line breaks and bytes are counted on the raw text before
// anything is decoded. With a limit of 3 lines, two breaks pass and a third is a fault.
QString boundedText(const pugi::xml_node& node, Budget& budget)
{
    const std::string_view text = node.text().get();
    if (std::count(text.begin(), text.end(), '\n') >= kMaxTextLines)
        fault(node, QStringLiteral("%1 的文字超过 %2 行").arg(elementName(node)).arg(kMaxTextLines));
    // UTF-8 has at least one byte a character: a longer text is counted.
    if (qsizetype(text.size()) > kMaxTextCharacters * 4)
        fault(node, QStringLiteral("%1 的文字超过 %2 个字符").arg(elementName(node)).arg(kMaxTextCharacters));
    QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    if (decoded.size() > kMaxTextCharacters)
        fault(node, QStringLiteral("%1 的文字超过 %2 个字符").arg(elementName(node)).arg(kMaxTextCharacters));
    // Added up over the whole report: many texts that each keep their own limit can still exceed
    // the common one.
    budget.characters += decoded.size();
    if (budget.characters > kMaxReportCharacters)
        fault(node, QStringLiteral("报表的文字合计超过 %1 个字符").arg(kMaxReportCharacters));
    return decoded;
}

// A PNG of at most kMaxPicturePixels, counted into the pixels of all the
// report's pictures before it is decoded.
QImage boundedPicture(const pugi::xml_node& node, std::string_view data, Budget& budget)
{
    // fromBase64 skips characters outside its alphabet, so the data may be broken into lines. The
    // bytes must outlive the buffer and the reader, which work on them without a copy.
    QByteArray bytes = QByteArray::fromBase64(QByteArray(data.data(), qsizetype(data.size())));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "PNG");
    // Takes the size from the PNG header without decoding the pixels, so an oversized picture is
    // refused before memory is spent on it.
    const QSize size = reader.size();
    if (!size.isValid())
        fault(node, QStringLiteral("%1 的图片数据无效").arg(elementName(node)));
    // Widened before multiplying: 70000 x 70000 is 4.9 thousand million and would overflow an int.
    budget.pixels += qint64(size.width()) * size.height();
    if (qint64(size.width()) * size.height() > kMaxPicturePixels || budget.pixels > kMaxPicturePixels)
        fault(node, QStringLiteral("%1 的图片过大（所有图片合计不超过 %2 像素）")
                        .arg(elementName(node))
                        .arg(kMaxPicturePixels));
    const QImage picture = reader.read();
    // A valid header does not mean valid pixels; damaged data shows only here.
    if (picture.isNull())
        fault(node, QStringLiteral("%1 的图片数据无效").arg(elementName(node)));
    return picture;
}

// Each branch checks the attribute names first, then reads them through the element and its style,
// which is null when the element names none. Faults leave by exception, so a half-read object is
// never returned.
std::unique_ptr<ReportObject> readObject(const pugi::xml_node& node, const pugi::xml_node& style,
                                         Budget& budget)
{
    const Attributes attributes(node, style);
    const std::string_view kind = node.name();
    if (kind == "rect") {
        checkAttributes(node, kPlaceAttributes + Names{"fill"});
        auto rect = std::make_unique<RectObject>();
        readPlace(*rect, attributes);
        // Without the attribute the colour stays invalid, which a RectObject takes as not filled;
        // a text that is no colour is a fault and not the same as none.
        if (const pugi::xml_attribute fill = attributes.find("fill")) {
            rect->fill = QColor(QString::fromUtf8(fill.value()));
            if (!rect->fill.isValid())
                fault(node, QStringLiteral("%1 的颜色 %2 无效")
                                .arg(elementName(node), QString::fromUtf8(fill.value())));
        }
        return rect;
    }
    // A line is given by its two ends and takes neither a name nor a style.
    if (kind == "line") {
        checkAttributes(node, {"x1", "y1", "x2", "y2", "pen"});
        auto line = std::make_unique<LineObject>();
        const QPointF from(attributes.number("x1", -kMaxPageMm, kMaxPageMm),
                           attributes.number("y1", -kMaxPageMm, kMaxPageMm));
        const QPointF to(attributes.number("x2", -kMaxPageMm, kMaxPageMm),
                         attributes.number("y2", -kMaxPageMm, kMaxPageMm));
        // The corners are not put in order: a line from (50, 10) to (10, 30) has a width of -40,
        // and topLeft and bottomRight still give its two ends. Normalizing the rect would make it
        // slope the other way.
        line->rect = QRectF(from, to);
        line->framePen = attributes.number("pen", 0, 10, 0.2);
        return line;
    }
    if (kind == "memo") {
        checkAttributes(node, kPlaceAttributes + kTextAttributes);
        auto memo = std::make_unique<MemoObject>();
        readPlace(*memo, attributes);
        memo->style = readTextStyle(attributes);
        memo->setText(boundedText(node, budget));
        return memo;
    }
    if (kind == "richtext") {
        checkAttributes(node, kPlaceAttributes + kTextAttributes + Names{"indent"});
        auto rich = std::make_unique<RichTextObject>();
        readPlace(*rich, attributes);
        rich->style = readTextStyle(attributes);
        rich->hangingIndent = attributes.number("indent", -1000, 1000, 0.0);
        rich->setText(boundedText(node, budget));
        return rich;
    }
    if (kind == "picture") {
        checkAttributes(node, kPlaceAttributes);
        auto picture = std::make_unique<PictureObject>();
        readPlace(*picture, attributes);
        // A picture of its own, as a prepared report keeps the photo: PNG
        // in Base64.
        if (const std::string_view data = node.text().get(); !data.empty())
            picture->picture = boundedPicture(node, data, budget);
        return picture;
    }
    fault(node, QStringLiteral("不认识的对象 %1").arg(elementName(node)));
}

Report readReport(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "report")
        fault(root, QStringLiteral("根元素应是 <report>"));
    checkAttributes(root, {"version"});
    // Compared as text, so "1.0" is refused, as is a missing version.
    if (std::string_view(root.attribute("version").value()) != "1")
        fault(root, QStringLiteral("<report> 的 version 应是 1"));

    Report report;
    int objectCount = 0;
    Budget budget;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string_view kind = child.name();
        if (kind == "style") {
            // Styles are only checked here, not stored: objects look them up under the root when
            // they need them, so a style may stand after the pages that use it. Of two with the
            // same id the first is used.
            checkAttributes(child, Names{"id", "frame", "indent"} + kTextAttributes);
            if (!child.attribute("id"))
                fault(child, QStringLiteral("<style> 缺少属性 id"));
            continue;
        }
        if (kind != "page")
            fault(child, QStringLiteral("不认识的元素 %1").arg(elementName(child)));
        checkAttributes(child, {"width", "height"});
        if (report.pages.size() == kMaxTemplatePages)
            fault(child, QStringLiteral("页数超过 %1").arg(kMaxTemplatePages));
        const Attributes attributes(child, {});
        // The page joins the report before its objects are read, so the search for a duplicate
        // name can also see those already on this page. The reference stays valid because no other
        // page is added inside the loop below.
        ReportPage& page = report.pages.emplace_back();
        page.size =
            QSizeF(attributes.number("width", 1, kMaxPageMm), attributes.number("height", 1, kMaxPageMm));
        for (const pugi::xml_node& node : child.children()) {
            if (node.type() != pugi::node_element)
                continue;
            // Counted over all pages and before the object is built: the object that reaches the
            // limit still passes, the next one is a fault.
            if (++objectCount > kMaxTemplateObjects)
                fault(node, QStringLiteral("对象数超过 %1").arg(kMaxTemplateObjects));
            pugi::xml_node style;
            if (const pugi::xml_attribute styleId = node.attribute("style")) {
                style = root.find_child_by_attribute("style", "id", styleId.value());
                if (!style)
                    fault(node, QStringLiteral("没有样式 %1").arg(QString::fromUtf8(styleId.value())));
            }
            auto object = readObject(node, style, budget);
            if (!object->name.isEmpty() && report.findObject(object->name))
                fault(node, QStringLiteral("对象名 %1 重复").arg(object->name));
            page.objects.push_back(std::move(object));
        }
    }
    if (report.pages.empty())
        fault(root, QStringLiteral("没有页面"));
    return report;
}

int lineAt(QByteArrayView bytes, std::ptrdiff_t offset)
{
    if (offset < 0)
        return 1;
    return 1 + static_cast<int>(bytes.first(qMin<qsizetype>(offset, bytes.size())).count('\n'));
}

[[noreturn]] void fail(const QString& text)
{
    throw Error(text.toStdString());
}

} // namespace

namespace {

// `what` names the kind of file in messages: "打印模板" or "报表文件".
Report parseReport(QByteArrayView bytes, const QString& path, const QString& what, qint64 maxBytes)
{
    // loadReport has applied the same limit while reading, but bytes handed in directly are
    // measured only here.
    if (bytes.size() > maxBytes)
        fail(QStringLiteral("%1 %2 过大（超过 %3 字节）").arg(what, displayPath(path)).arg(maxBytes));
    // Every element, comment and instruction starts with "<": counted before
    // the parser builds a node of each.
    if (bytes.count('<') > kMaxMarkup)
        fail(QStringLiteral("%1 %2 的元素过多（超过 %3 个）").arg(what, displayPath(path)).arg(kMaxMarkup));
    // load_buffer parses a copy of its own, so the caller's bytes stay unchanged and lineAt can
    // count line breaks in them afterwards.
    pugi::xml_document document;
    // Keep the spaces of a label such as "学  历"; pugixml never expands
    // DTD entities, so no entity can blow the text up.
    const pugi::xml_parse_result parsed = document.load_buffer(
        bytes.data(), static_cast<size_t>(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed)
        fail(QStringLiteral("%1 %2 第 %3 行有误：%4")
                 .arg(what, displayPath(path))
                 .arg(lineAt(bytes, parsed.offset))
                 .arg(QString::fromUtf8(parsed.description())));
    // The one place where a TemplateFault is caught, so readReport and its helpers must be called
    // inside it.
    try {
        Report report = readReport(document);
        report.sourcePath = path;
        return report;
    } catch (const TemplateFault& error) {
        fail(QStringLiteral("%1 %2 第 %3 行有误：%4")
                 .arg(what, displayPath(path))
                 .arg(lineAt(bytes, error.offset))
                 .arg(error.what));
    }
}

// A report the memory does not hold is one that cannot be opened; the
// program goes on with its other forms.
Report parseReportWithinMemory(QByteArrayView bytes, const QString& path, const QString& what,
                               qint64 maxBytes)
{
    // Caught outside parseReport, so the tree and the partly built report are already released
    // when the message is put together.
    try {
        return parseReport(bytes, path, what, maxBytes);
    } catch (const std::bad_alloc&) {
        fail(QStringLiteral("%1 %2 无法打开：内存不足").arg(what, displayPath(path)));
    }
}

Report loadReport(const QString& path, const QString& what, qint64 maxBytes)
{
    // Asked first so that a missing file gets a message of its own instead of a general read
    // error.
    if (!fileStatus(path).exists())
        fail(QStringLiteral("%1 不存在，请检查！").arg(displayPath(path)));
    const CappedRead read = readFileCapped(path, maxBytes);
    if (read.status == CappedRead::Status::TooLarge)
        fail(QStringLiteral("%1 %2 过大（超过 %3 字节）").arg(what, displayPath(path)).arg(maxBytes));
    if (!read.ok())
        fail(QStringLiteral("无法读取%1 %2：%3").arg(what, displayPath(path), read.errorString));
    return parseReportWithinMemory(read.bytes, path, what, maxBytes);
}

// The word for messages is one of two things that tell the kinds apart, the byte limit being the
// other; elements and other limits are the same for both.
const QString kTemplateKind = QStringLiteral("打印模板");
const QString kPreparedReportKind = QStringLiteral("报表文件");

} // namespace

// Opens no file: the path is only named in messages and kept as the report's sourcePath.
Report parseReportTemplate(QByteArrayView bytes, const QString& path)
{
    return parseReportWithinMemory(bytes, path, kTemplateKind, kMaxTemplateBytes);
}

Report loadReportTemplate(const QString& path)
{
    return loadReport(path, kTemplateKind, kMaxTemplateBytes);
}

Report loadPreparedReport(const QString& path)
{
    return loadReport(path, kPreparedReportKind, kMaxPreparedReportBytes);
}

Report parsePreparedReport(QByteArrayView bytes, const QString& path)
{
    return parseReportWithinMemory(bytes, path, kPreparedReportKind, kMaxPreparedReportBytes);
}

} // namespace velmora::report

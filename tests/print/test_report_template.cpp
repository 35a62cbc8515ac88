/*
 * Checks the reader of print templates: what it builds from good XML and how it words its
 * refusals. Most cases parse a text from memory under a made-up file name, and parseError turns
 * the thrown Error into a string that can be compared. The size and object limits are tested just
 * beyond their constants. The last case uses real paths, since a missing file and an unreadable
 * one are told apart only when loading from disk.
 */
#include "base/error.h"
#include "print/report_template.h"

#include "print_fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace velmora;
using namespace velmora::report;

namespace {

// No file of this name is opened; the parser stores it as the report's source path and puts it
// into its messages.
const QString kName = QStringLiteral("test.rmf");

// Returns an empty string when the XML is accepted, so a fault that goes unnoticed fails the
// caller's check on the message.
QString parseError(const QByteArray& xml)
{
    try {
        parseReportTemplate(xml, kName);
    } catch (const Error& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

TEST(ReportTemplate, ReadsPagesObjectsAndStyles)
{
    // Covers the five kinds of object on two pages of different size. The memos share the style
    // "cell", one adding an attribute and the other overriding one.
    const Report report = parseReportTemplate(R"(<report version="1">
  <style id="cell" size="14" align="center" valign="middle" frame="0.3"/>
  <page width="210" height="297">
    <rect x="10" y="10" w="190" h="277" frame="0.6" fill="#c0dcc0"/>
    <memo x="10" y="10" w="20" h="10" style="cell" bold="true">姓  名&#10;（岁）</memo>
    <memo name="memXingMing" x="30" y="10" w="20" h="10" style="cell" align="left"/>
  </page>
  <page width="148" height="210">
    <richtext name="memJianLi" x="10" y="20" w="100" h="150" size="9" indent="72"/>
    <picture name="PicZhaoPian" x="110" y="20" w="30" h="40"/>
    <line x1="0" y1="5" x2="148" y2="5" pen="0.5"/>
  </page>
</report>)",
                                              kName);
    ASSERT_EQ(report.pages.size(), 2u);
    EXPECT_EQ(report.pages[1].size, QSizeF(148, 210));
    EXPECT_EQ(report.sourcePath, kName);

    // Index 1, because the rectangle before it is object 0. The label has no name, so it cannot be
    // looked up with find.
    const auto* label = dynamic_cast<const MemoObject*>(report.pages[0].objects[1].get());
    ASSERT_NE(label, nullptr);
    // The character reference for a line feed in the XML must arrive as a line break within the
    // memo.
    EXPECT_EQ(label->lines(), QStringList({"姓  名", "（岁）"}));
    EXPECT_TRUE(label->style.bold);
    // Size and frame come from the style, while bold above comes from the memo itself: the two
    // sources are merged.
    EXPECT_EQ(label->style.pointSize, 14);
    EXPECT_EQ(label->framePen, 0.3);

    const auto* name = report.find<MemoObject>(u"memXingMing");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->rect, QRectF(30, 10, 20, 10));
    // Replacing the horizontal alignment must leave the style's vertical one in place.
    EXPECT_EQ(name->style.alignment, Qt::AlignLeft | Qt::AlignVCenter); // own attribute over the style's

    const auto* resume = report.find<RichTextObject>(u"memJianLi");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->hangingIndent, 72);
    EXPECT_EQ(resume->style.pointSize, 9);
    EXPECT_NE(report.find<PictureObject>(u"PicZhaoPian"), nullptr);
    EXPECT_EQ(report.find<MemoObject>(u"PicZhaoPian"), nullptr); // found only as its own kind
    // An unknown name gives null and no error.
    EXPECT_EQ(report.findObject(u"memNiRen"), nullptr);
}

// The form is printed on both sides of the layout's two pages, so a template edit that changes
// their number or size fails here.
TEST(ReportTemplate, ShippedTemplateHoldsTwoA4Pages)
{
    const Report report = shippedTemplate();
    ASSERT_EQ(report.pages.size(), 2u);
    for (const ReportPage& page : report.pages)
        EXPECT_EQ(page.size, QSizeF(210, 297));
}

// The name becomes part of the test's name, so it must be unique and consist of letters, digits
// and underscores.
struct BadTemplate {
    const char* name;
    const char* xml;
    const char* message; // part of the expected message, after the file's name
};

void PrintTo(const BadTemplate& c, std::ostream* out)
{
    *out << c.message;
}

std::string caseName(const ::testing::TestParamInfo<BadTemplate>& info)
{
    return info.param.name;
}

class BrokenTemplate : public ::testing::TestWithParam<BadTemplate> {};

TEST_P(BrokenTemplate, IsRefusedWithFileLineAndFault)
{
    // An accepted template gives an empty message, which fails the check on the prefix.
    const QString message = parseError(GetParam().xml);
    EXPECT_TRUE(message.startsWith("打印模板 test.rmf ")) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().message))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenTemplate,
    ::testing::Values(
        BadTemplate{"UnclosedElement",
                    "<report version=\"1\">\n<page width=\"210\" height=\"297\">\n<memo x=\"1\"",
                    "第 3 行有误"},
        BadTemplate{"WrongRoot", "<template/>", "根元素应是 <report>"},
        BadTemplate{"WrongVersion", "<report version=\"2\"><page width=\"1\" height=\"1\"/></report>",
                    "version 应是 1"},
        BadTemplate{"NoPage", "<report version=\"1\"/>", "没有页面"},
        BadTemplate{"UnknownObject",
                    "<report version=\"1\">\n<page width=\"210\" height=\"297\">\n<circle/></page></report>",
                    "第 3 行有误：不认识的对象 <circle>"},
        BadTemplate{"MissingAttribute",
                    "<report version=\"1\"><page width=\"210\" height=\"297\"><memo x=\"1\" y=\"1\" w=\"5\"/>"
                    "</page></report>",
                    "<memo> 缺少属性 h"},
        BadTemplate{
            "AttributeWithUnit",
            "<report version=\"1\"><page width=\"210\" height=\"297\"><memo x=\"1mm\" y=\"1\" w=\"5\" "
            "h=\"5\"/></page></report>",
            "属性 x=\"1mm\""},
        BadTemplate{"ZeroFontSize",
                    "<report version=\"1\"><page width=\"210\" height=\"297\"><memo x=\"1\" y=\"1\" w=\"5\" "
                    "h=\"5\" size=\"0\"/></page></report>",
                    "属性 size=\"0\""},
        BadTemplate{"UnknownAttribute",
                    "<report version=\"1\"><page width=\"210\" height=\"297\"><memo x=\"1\" y=\"1\" w=\"5\" "
                    "h=\"5\" colour=\"red\"/></page></report>",
                    "不认识属性 colour"},
        BadTemplate{"UnknownAlignment",
                    "<report version=\"1\"><page width=\"210\" height=\"297\"><memo x=\"1\" y=\"1\" w=\"5\" "
                    "h=\"5\" align=\"justify\"/></page></report>",
                    "align=\"justify\""},
        BadTemplate{"UnknownStyle",
                    "<report version=\"1\"><page width=\"210\" height=\"297\"><memo x=\"1\" y=\"1\" w=\"5\" "
                    "h=\"5\" style=\"none\"/></page></report>",
                    "没有样式 none"},
        BadTemplate{"DuplicateObjectName",
                    "<report version=\"1\"><page width=\"210\" height=\"297\">"
                    "<memo name=\"memXingMing\" x=\"1\" y=\"1\" w=\"5\" h=\"5\"/></page>"
                    "<page width=\"210\" height=\"297\"><memo name=\"memXingMing\" x=\"1\" y=\"1\" w=\"5\" "
                    "h=\"5\"/></page></report>",
                    "对象名 memXingMing 重复"}),
    caseName);

TEST(ReportTemplate, RefusesFilesBeyondTheSizeCap)
{
    // The filler alone is as long as the cap, so the markup around it pushes the text over. The
    // XML is well formed, which leaves the size as the reason for refusal.
    QByteArray xml =
        "<report version=\"1\"><page width=\"210\" height=\"297\"><memo x=\"1\" y=\"1\" w=\"5\" h=\"5\">";
    xml.append(QByteArray(kMaxTemplateBytes, 'x'));
    xml.append("</memo></page></report>");
    EXPECT_TRUE(parseError(xml).contains("过大")) << parseError(xml).toStdString();
}

TEST(ReportTemplate, RefusesTooManyObjects)
{
    QByteArray xml = "<report version=\"1\"><page width=\"210\" height=\"297\">";
    // Counting up to and including the limit gives one object too many, the smallest number that
    // must be refused.
    for (int i = 0; i <= kMaxTemplateObjects; ++i)
        xml.append("<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>");
    xml.append("</page></report>");
    // The lines are short so that the object limit is reached before the size cap, which would
    // give a different message.
    EXPECT_TRUE(parseError(xml).contains("对象数超过")) << parseError(xml).toStdString();
}

TEST(ReportTemplate, MissingAndUnreadableFilesAreNamed)
{
    QTemporaryDir dir;
    // One path serves both halves, so the order matters: it must be tested as missing before a
    // folder is created there.
    const QString missing = dir.filePath("RMBPrint.rmf");
    try {
        loadReportTemplate(missing);
        FAIL() << "a missing template loaded";
    } catch (const Error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), missing + " 不存在，请检查！");
    }
    // A folder in its place exists but cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("RMBPrint.rmf"));
    try {
        loadReportTemplate(missing);
        FAIL() << "a folder loaded as a template";
    } catch (const Error& error) {
        // Only the path is checked here, as the rest of the message may depend on the system's own
        // error text.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(missing)) << error.what();
    }
}

} // namespace

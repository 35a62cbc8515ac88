// The Info dictionary of a PDF and the XMP packet that must agree with it.
#include "print/pdf_metadata.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::report;

namespace {

// Checks two renderings of the same kind of metadata: the Info dictionary as raw bytes, entry by
// entry, and the XMP packet by parsing it as XML and comparing its texts and attributes. Both take
// this one fixed time, which is in UTC so that the expected strings do not depend on the machine's
// time zone.
const QDateTime kCreated(QDate(2024, 12, 15), QTime(8, 30, 5), Qt::UTC);

struct InfoCase {
    const char* name;
    QString title;
    QByteArray titleEntry;
};

class InfoDictionary : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoDictionary, TellsTheMetadataAndVelmoraAsCreator)
{
    const InfoCase& c = GetParam();
    const QByteArray info = infoDictionary({c.title, "拟任局长", "赵填表"}, kCreated);
    EXPECT_TRUE(info.startsWith("<<\n") && info.endsWith(">>")) << info.toStdString();
    EXPECT_TRUE(info.contains(c.titleEntry)) << info.toStdString();
    // Text beyond ASCII is expected as a hex string of UTF-16, high byte first, after the mark
    // FEFF: 拟 is 62DF, 任 is 4EFB.
    EXPECT_TRUE(info.contains("/Subject <FEFF62DF4EFB5C40957F>\n"));
    EXPECT_TRUE(info.contains("/Author <FEFF8D75586B8868>\n"));
    const QByteArray velmora = "(" + pdfCreator().toLatin1() + ")\n";
    EXPECT_TRUE(info.contains("/Creator " + velmora));
    EXPECT_TRUE(info.contains("/Producer " + velmora));
    EXPECT_TRUE(info.contains("/CreationDate (D:20241215083005Z)\n/ModDate (D:20241215083005Z)\n"));
}

// The second title is plain ASCII, so it stays a literal string, where each parenthesis and
// backslash takes a backslash before it.
INSTANTIATE_TEST_SUITE_P(
    Titles, InfoDictionary,
    ::testing::Values(InfoCase{"Chinese", "张明远 干部任免审批表",
                               "/Title <FEFF5F20660E8FDC00205E7290E84EFB514D5BA162798868>\n"},
                      InfoCase{"Escaped", "A (b) \\ c", "/Title (A \\(b\\) \\\\ c)\n"}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST(InfoDictionaryEntries, LeavesAnEmptyTextOut)
{
    const QByteArray info = infoDictionary({"", "", ""}, kCreated);
    EXPECT_FALSE(info.contains("/Title") || info.contains("/Subject") || info.contains("/Author"))
        << info.toStdString();
}

TEST(XmpPacket, SaysWhatTheInfoDictionarySays)
{
    for (const PdfKind kind : {PdfKind::Plain, PdfKind::ArchivePdfA1b}) {
        const QByteArray packet = xmpPacket({"张明远 <干部>", "拟任&拟免", "赵填表"}, kind, kCreated);
        QXmlStreamReader xml(packet);
        QStringList texts;
        QMap<QString, QString> attributes;
        // A parse error also ends this loop, so hasError() has to be asked before the collected
        // values are compared.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement())
                for (const QXmlStreamAttribute& a : xml.attributes())
                    attributes[a.qualifiedName().toString()] = a.value().toString();
            if (xml.isCharacters() && !xml.isWhitespace())
                texts << xml.text().toString();
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // The reader undoes the escapes: the angle brackets and the ampersand come back as
        // themselves only if the packet escaped them.
        EXPECT_EQ(texts, QStringList({"application/pdf", "张明远 <干部>", "拟任&拟免", "赵填表"}));
        EXPECT_EQ(attributes["xmp:CreatorTool"], pdfCreator());
        EXPECT_EQ(attributes["pdf:Producer"], pdfCreator());
        EXPECT_EQ(attributes["xmp:CreateDate"], "2024-12-15T08:30:05Z");
        EXPECT_EQ(attributes["xmp:ModifyDate"], "2024-12-15T08:30:05Z");
        // PDF/A-1b is part 1, conformance B. For the plain kind, value() gives an empty string
        // when the attribute is absent.
        EXPECT_EQ(attributes.value("pdfaid:part"), kind == PdfKind::ArchivePdfA1b ? "1" : "");
        EXPECT_EQ(attributes.value("pdfaid:conformance"), kind == PdfKind::ArchivePdfA1b ? "B" : "");
    }
}

} // namespace

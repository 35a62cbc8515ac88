// The Info dictionary that follows a finished PDF as an incremental update,
// and the XMP packet that must agree with it.
#include "print/pdf_metadata.h"

#include "base/error.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::report;

namespace {

const QDateTime kCreated(QDate(2024, 12, 15), QTime(8, 30, 5), Qt::UTC);

struct TailCase {
    const char* name;
    QByteArray tail;
    QString title;
    QByteArray infoObject; // the object the update (re)defines
    QByteArray size;       // the new trailer's /Size
    QByteArray titleEntry;
    bool keepsId;
};

class InfoUpdate : public ::testing::TestWithParam<TailCase> {};

TEST_P(InfoUpdate, RedefinesTheInfoDictionaryAndChainsTheCrossReference)
{
    const TailCase& c = GetParam();
    constexpr qint64 kSize = 70000; // where the tail ends in the file
    const QByteArray update = infoUpdate(c.tail, kSize, {c.title, "拟任局长", "赵填表"}, kCreated);

    // Every offset is one into the whole file, the update appended.
    const qsizetype object = update.indexOf(c.infoObject + " 0 obj\n");
    ASSERT_GE(object, 0) << update.toStdString();
    const QByteArray entry = QByteArray::number(kSize + object).rightJustified(10, '0') + " 00000 n \n";
    EXPECT_TRUE(update.contains("xref\n" + c.infoObject + " 1\n" + entry)) << update.toStdString();
    const qsizetype xref = update.indexOf("xref\n");
    EXPECT_TRUE(update.endsWith("startxref\n" + QByteArray::number(kSize + xref) + "\n%%EOF\n"));
    EXPECT_TRUE(update.contains("/Prev 69000\n"));
    EXPECT_TRUE(update.contains("/Size " + c.size + "\n"));
    EXPECT_TRUE(update.contains("/Root 3 0 R\n"));
    EXPECT_TRUE(update.contains("/Info " + c.infoObject + " 0 R\n"));
    EXPECT_EQ(update.contains("/ID [ <0a1b> <0a1b> ]\n"), c.keepsId);

    EXPECT_TRUE(update.contains(c.titleEntry)) << update.toStdString();
    EXPECT_TRUE(update.contains("/Subject <FEFF62DF4EFB5C40957F>\n"));
    EXPECT_TRUE(update.contains("/Author <FEFF8D75586B8868>\n"));
    const QByteArray velmora = "(" + pdfCreator().toLatin1() + ")\n";
    EXPECT_TRUE(update.contains("/Creator " + velmora));
    EXPECT_TRUE(update.contains("/Producer " + velmora));
    EXPECT_TRUE(update.contains("/CreationDate (D:20241215083005Z)\n/ModDate (D:20241215083005Z)\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Tails, InfoUpdate,
    ::testing::Values(TailCase{"QtPlain",
                               "0000069226 00000 n \ntrailer\n<<\n/Size 25 \n/Info 1 0 R\n/Root 3 0 R\n>>\n"
                               "startxref\n69000 \n%%EOF\n",
                               "张明远 干部任免审批表", "1", "25",
                               "/Title <FEFF5F20660E8FDC00205E7290E84EFB514D5BA162798868>\n", false},
                      TailCase{"QtArchive",
                               "trailer\n<<\n/Size 29 \n/Info 1 0 R\n/Root 3 0 R\n/ID [ <0a1b> <0a1b> ]\n>>\n"
                               "startxref\n69000 \n%%EOF\n",
                               "A (b) \\ c", "1", "29", "/Title (A \\(b\\) \\\\ c)\n", true},
                      // Without an Info dictionary the update adds one as a new object.
                      TailCase{"NoInfo", "trailer\n<< /Root 3 0 R /Size 12 >>\nstartxref\n69000\n%%EOF", "T",
                               "12", "13", "/Title (T)\n", false}),
    [](const ::testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

TEST(InfoUpdateRefusal, WhatHasNoTrailer)
{
    for (const QByteArray& tail : {QByteArray("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n"),
                                   QByteArray("trailer\n<<\n/Size 3\n>>\nstartxref\n9\n%%EOF\n"),
                                   QByteArray("trailer\n<<\n/Size 3\n/Root 1 0 R\n>>\n")})
        EXPECT_THROW(infoUpdate(tail, 100, {}, kCreated), Error) << tail.toStdString();
}

// The packet parses, and says for each Info entry what the entry says.
TEST(XmpPacket, SaysWhatTheInfoDictionarySays)
{
    for (const PdfKind kind : {PdfKind::Plain, PdfKind::ArchivePdfA1b}) {
        const QByteArray packet = xmpPacket({"张明远 <干部>", "拟任&拟免", "赵填表"}, kind, kCreated);
        QXmlStreamReader xml(packet);
        QStringList texts;
        QMap<QString, QString> attributes;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement())
                for (const QXmlStreamAttribute& a : xml.attributes())
                    attributes[a.qualifiedName().toString()] = a.value().toString();
            if (xml.isCharacters() && !xml.isWhitespace())
                texts << xml.text().toString();
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(texts, QStringList({"application/pdf", "张明远 <干部>", "拟任&拟免", "赵填表"}));
        EXPECT_EQ(attributes["xmp:CreatorTool"], pdfCreator());
        EXPECT_EQ(attributes["pdf:Producer"], pdfCreator());
        EXPECT_EQ(attributes["xmp:CreateDate"], "2024-12-15T08:30:05Z");
        EXPECT_EQ(attributes["xmp:ModifyDate"], "2024-12-15T08:30:05Z");
        EXPECT_EQ(attributes.value("pdfaid:part"), kind == PdfKind::ArchivePdfA1b ? "1" : "");
        EXPECT_EQ(attributes.value("pdfaid:conformance"), kind == PdfKind::ArchivePdfA1b ? "B" : "");
    }
}

} // namespace

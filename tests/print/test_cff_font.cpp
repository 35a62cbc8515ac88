// The subsets of a CFF face that a PDF embeds: read back, they draw each
// glyph kept as the face does, keep its CID, and hold no other glyph.
#include "print/cff_font.h"

#include "cff_faces.h"

#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora::report;

namespace {

struct SubsetRow {
    const char* name;
    const char* pattern; // of the face, for fontconfig
    bool cidKeyed;
    QString text;
};

class CffSubsets : public ::testing::TestWithParam<SubsetRow> {};

TEST_P(CffSubsets, DrawTheGlyphsKeptAsTheFaceDoes)
{
    const SubsetRow& row = GetParam();
    const QStringList files = fontFilesOf(row.pattern);
    if (files.isEmpty())
        GTEST_SKIP() << "no face of " << row.pattern << " on this machine";
    const QRawFont face(files.front(), 1000);
    ASSERT_TRUE(face.isValid()) << files.front().toStdString();
    const CffFont font(face.fontTable("CFF "));
    ASSERT_EQ(font.cidKeyed(), row.cidKeyed) << files.front().toStdString();

    const QList<quint32> indexes = face.glyphIndexesForString(row.text);
    std::vector<std::uint16_t> glyphs(indexes.begin(), indexes.end());
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    ASSERT_EQ(std::count(glyphs.begin(), glyphs.end(), 0), 0) << "the face lacks a character";
    const QByteArray subset = font.subset(glyphs);
    const CffFont readBack(subset);
    const QRawFont drawn(subset, 1000);
    ASSERT_TRUE(drawn.isValid());

    // A CID-keyed subset numbers its glyphs anew, in the order given, and a
    // reader of a bare CFF font finds them by their CIDs.
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const quint32 found = row.cidKeyed ? font.cids()[glyphs[i]] : glyphs[i];
        EXPECT_EQ(drawn.pathForGlyph(found), face.pathForGlyph(glyphs[i])) << "glyph " << glyphs[i];
        if (row.cidKeyed) {
            EXPECT_EQ(readBack.cids()[i + 1], font.cids()[glyphs[i]]) << "glyph " << glyphs[i];
        }
    }
    if (row.cidKeyed) {
        EXPECT_EQ(readBack.glyphCount(), int(glyphs.size() + 1));
    } else {
        EXPECT_EQ(readBack.glyphCount(), font.glyphCount());
        const quint32 unused = face.glyphIndexesForString(QStringLiteral("Q")).value(0);
        EXPECT_TRUE(drawn.pathForGlyph(unused).isEmpty()) << "a glyph not asked for kept its outline";
    }
    // The face's bytes go with its subroutines; the glyphs' own are few.
    EXPECT_LT(subset.size(), 8192 + 512 * qsizetype(glyphs.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Faces, CffSubsets,
    ::testing::Values(SubsetRow{"CidKeyedIdeographs", ":fontformat=CFF:lang=zh-cn", true,
                                QStringLiteral("干部任免审批表东江市规划局")},
                      SubsetRow{"CidKeyedLatin", ":fontformat=CFF:lang=zh-cn", true,
                                QStringLiteral("Velmora 1988.09--1992.07")},
                      SubsetRow{"CidKeyedPunctuation", ":fontformat=CFF:lang=zh-cn", true,
                                QStringLiteral("（一）、，。：；“好”！")},
                      SubsetRow{"CidKeyedNothing", ":fontformat=CFF:lang=zh-cn", true, QString()},
                      SubsetRow{"NameKeyedLatin", ":fontformat=CFF:family=Nimbus Roman", false,
                                QStringLiteral("Velmora 1.0 (A-Z)")}),
    [](const ::testing::TestParamInfo<SubsetRow>& info) { return std::string(info.param.name); });

} // namespace

// A face as the PDF embeds it, on a small TrueType font made here: the
// subset keeps the outlines of the glyphs used and of the parts of a
// composite glyph, numbered as before, and empties the others; a glyph
// that stands for other texts than its own reads back as each.
#include "print/pdf_document.h"
#include "print/pdf_font_face.h"
#include "print/pdf_page_content.h"

#include "tool_output.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

using namespace velmora::report;

namespace {

// Big-endian, as TrueType wants; a negative value comes out in two's complement, -200 as ff 38.
void put16(QByteArray& out, int value)
{
    out += char(value >> 8 & 0xff);
    out += char(value & 0xff);
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, int(value >> 16));
    put16(out, int(value & 0xffff));
}

// A closed outline of straight lines through the points.
QByteArray simpleGlyph(const std::vector<QPoint>& points)
{
    QByteArray glyph;
    put16(glyph, 1); // contours
    for (const int v : {0, 0, 500, 700})
        put16(glyph, v);
    // A contour is given by the index of its last point: 3 for the square's four points.
    put16(glyph, int(points.size()) - 1);
    put16(glyph, 0);                                       // no instructions
    glyph += QByteArray(qsizetype(points.size()), '\x01'); // on the curve, coordinates as words
    QPoint last;
    // Coordinates are stored as steps from the point before, all x before all y. exchange() hands
    // back the former point while storing this one: the triangle's x of 0, 250, 500 become 0, 250,
    // 250.
    for (const QPoint& p : points)
        put16(glyph, p.x() - std::exchange(last, QPoint(p.x(), last.y())).x());
    last = QPoint();
    // The triangle's y of 0, 700, 0 become 0, 700, -700.
    for (const QPoint& p : points)
        put16(glyph, p.y() - std::exchange(last, QPoint(last.x(), p.y())).y());
    return glyph;
}

// Glyph 1 and glyph 2 moved 600 units right.
QByteArray compositeGlyph()
{
    QByteArray glyph;
    // A negative contour count marks a composite glyph.
    put16(glyph, -1);
    for (const int v : {0, 0, 1100, 700})
        put16(glyph, v);
    constexpr int kWords = 0x0001, kXy = 0x0002, kMore = 0x0020;
    put16(glyph, kWords | kXy | kMore);
    put16(glyph, 1);
    put16(glyph, 0);
    put16(glyph, 0);
    // No kMore here: this is the last part, and with the flag a reader would look for another
    // after it.
    put16(glyph, kWords | kXy);
    put16(glyph, 2);
    put16(glyph, 600);
    put16(glyph, 0);
    return glyph;
}

// Four glyphs: none, a square (A), a triangle (B), both side by side (C).
QByteArray testFont()
{
    const std::vector<QByteArray> glyphs{{},
                                         simpleGlyph({{0, 0}, {0, 500}, {500, 500}, {500, 0}}),
                                         simpleGlyph({{0, 0}, {250, 700}, {500, 0}}),
                                         compositeGlyph()};
    QByteArray glyf, loca;
    // Each glyph is padded to four bytes, and loca holds where it starts. The sizes 0, 34, 29 and
    // 26 give 0, 0, 36, 68 and, as the end, 96; two equal offsets mean that glyph 0 has no
    // outline.
    for (const QByteArray& glyph : glyphs) {
        put32(loca, quint32(glyf.size()));
        glyf += glyph + QByteArray((4 - glyph.size() % 4) % 4, '\0');
    }
    put32(loca, quint32(glyf.size()));

    QByteArray head;
    put32(head, 0x00010000);
    put32(head, 0x00010000);
    put32(head, 0);
    put32(head, 0x5F0F3CF5);
    put16(head, 0);
    put16(head, 1000); // units a em
    head += QByteArray(16, '\0');
    for (const int v : {0, -200, 1100, 800})
        put16(head, v);
    for (const int v : {0, 8, 2, 1, 0}) // style, smallest size, direction, long offsets, format
        put16(head, v);

    QByteArray hhea;
    put32(hhea, 0x00010000);
    // The closing 4 is the number of advance and bearing pairs in hmtx, one for each glyph, and
    // must change with it.
    for (const int v : {800, -200, 0, 1200, 0, 0, 1100, 1, 0, 0, 0, 0, 0, 0, 0, 4})
        put16(hhea, v);

    QByteArray maxp;
    put32(maxp, 0x00010000);
    // Begins with the glyph count; the 7 and 2 are the points and contours of the composite, 4 + 3
    // and 1 + 1.
    for (const int v : {4, 4, 1, 7, 2, 2, 0, 0, 0, 0, 0, 0, 2, 1})
        put16(maxp, v);

    QByteArray hmtx;
    for (const int advance : {500, 600, 700, 1200}) {
        put16(hmtx, advance);
        put16(hmtx, 0);
    }

    QByteArray cmap;
    for (const int v : {0, 1, 3, 1})
        put16(cmap, v);
    // The subtable follows the 4 bytes of header and this one 8-byte record.
    put32(cmap, 12);
    // Format 4, 16 words or 32 bytes, with two segments. A to C add 1 - 'A' = -64 to the code, so
    // that C, 67, is glyph 3; the closing segment, required by the format, sends 0xffff to glyph
    // 0.
    for (const int v :
         {4, 32, 0, 4, 4, 1, 0, int('C'), 0xffff, 0, int('A'), 0xffff, (1 - 'A') & 0xffff, 1, 0, 0})
        put16(cmap, v);

    // The map sorts by tag, the order the table directory must have.
    const std::map<QByteArray, QByteArray> tables{{"cmap", cmap}, {"glyf", glyf}, {"head", head},
                                                  {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca},
                                                  {"maxp", maxp}};
    QByteArray font;
    put32(font, 0x00010000);
    // The search fields follow from the table count: 64 is 16 times 4, the largest power of two
    // not above 7, and 2 is its logarithm. They hold for 4 to 7 tables.
    for (const int v : {int(tables.size()), 64, 2, int(tables.size()) * 16 - 64})
        put16(font, v);
    // The first table starts after the directory, at 12 + 16 * 7 = 124. Lengths are recorded
    // without padding, but offsets step by the padded size, which the loop that writes the tables
    // must match.
    quint32 offset = quint32(12 + 16 * tables.size());
    for (const auto& [tag, table] : tables) {
        font += tag;
        put32(font, 0);
        put32(font, offset);
        put32(font, quint32(table.size()));
        offset += quint32((table.size() + 3) & ~3);
    }
    for (const auto& [tag, table] : tables)
        font += table + QByteArray((4 - table.size() % 4) % 4, '\0');
    return font;
}

struct SubsetRow {
    const char* name;
    std::vector<std::uint16_t> used;
    std::set<std::uint16_t> outlined; // of glyphs 1 to 3
};

class FontSubset : public ::testing::TestWithParam<SubsetRow> {};

// Reads the subset back as a font and compares outlines under the same glyph numbers, so a
// renumbered glyph fails as a lost one does. The set that program() fills must agree with the
// outlines found.
TEST_P(FontSubset, KeepsTheOutlinesOfTheGlyphsUsedAndTheirParts)
{
    const SubsetRow& row = GetParam();
    const QRawFont font(testFont(), 100);
    ASSERT_TRUE(font.isValid());
    const PdfFontFace& face = PdfFontFace::of(font);
    ASSERT_TRUE(face.trueType());
    std::set<std::uint16_t> outlined;
    const QRawFont subset(face.program(row.used, &outlined), 100);
    ASSERT_TRUE(subset.isValid()) << "the subset is no font";
    for (std::uint16_t glyph = 1; glyph <= 3; ++glyph) {
        const QPainterPath path = subset.pathForGlyph(glyph);
        if (row.outlined.contains(glyph))
            EXPECT_EQ(path, font.pathForGlyph(glyph)) << "glyph " << glyph;
        else
            EXPECT_TRUE(path.isEmpty()) << "glyph " << glyph;
    }
    std::set<std::uint16_t> expected = row.outlined;
    // Glyph 0 is expected in the set even when nothing is used, though it draws nothing.
    expected.insert(0);
    EXPECT_EQ(outlined, expected);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, FontSubset,
                         ::testing::Values(SubsetRow{"Simple", {1}, {1}}, SubsetRow{"Two", {1, 2}, {1, 2}},
                                           SubsetRow{"CompositeBringsItsParts", {3}, {1, 2, 3}},
                                           SubsetRow{"None", {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontFace, TellsAdvancesAndTextsByGlyph)
{
    const QRawFont font(testFont(), 100);
    const PdfFontFace& face = PdfFontFace::of(font);
    EXPECT_EQ(face.glyphCount(), 4);
    // In the font's own units, 1000 an em, as in hmtx; scaled to the size of 100 it would be 60.
    EXPECT_EQ(face.advance(1), 600);
    EXPECT_EQ(face.advance(3), 1200);
    EXPECT_EQ(face.textOf(1), "A");
    EXPECT_EQ(face.textOf(3), "C");
    // A glyph the character map does not name stands for what shaping told.
    EXPECT_FALSE(face.mapsToText(0));
    EXPECT_TRUE(face.textOf(0).isEmpty());
    face.learnText(0, QStringLiteral("fi"));
    EXPECT_EQ(face.textOf(0), "fi");
    // Two fonts built apart, at sizes 100 and 40, must give the very same object, so a text learnt
    // through one is seen through the other.
    EXPECT_EQ(&PdfFontFace::of(QRawFont(testFont(), 40)), &face) << "one face for every size";
}

struct UseRow {
    const char* name;
    std::vector<quint32> glyphs;
    // With none, the glyph reads as the font's character map has it; an empty text means it adds
    // nothing, as for the second glyph of one character.
    std::vector<std::optional<QString>> texts; ///< what each glyph stands for here, none if not known
    QString read;
};

class GlyphUses : public ::testing::TestWithParam<UseRow> {};

// Checks the text twice: as page.glyphs() reports it while drawing, and as pdftotext extracts it
// from the finished file.
TEST_P(GlyphUses, ReadBackAsTheTextEachStandsFor)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext) not installed";
    const UseRow& row = GetParam();
    QGlyphRun run;
    run.setRawFont(QRawFont(testFont(), 20));
    run.setGlyphIndexes(QList<quint32>(row.glyphs.begin(), row.glyphs.end()));
    QList<QPointF> positions;
    // At size 20 the widest advance is 1200 * 20 / 1000 = 24, so steps of 25 keep the glyphs apart
    // and in reading order.
    for (qsizetype i = 0; i < qsizetype(row.glyphs.size()); ++i)
        positions << QPointF(10 + 25 * i, 50);
    run.setPositions(positions);

    PdfPageContent page(QSizeF(200, 100), 1);
    QString readBack;
    page.glyphs(run, QPointF(), false, readBack, row.texts);
    EXPECT_EQ(readBack, row.read);

    QTemporaryDir dir;
    QFile out(dir.filePath("uses.pdf"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    PdfDocumentWriter writer(out, {}, PdfKind::Plain, QDateTime::currentDateTimeUtc());
    writer.addPage(page.finish());
    writer.finish();
    out.close();
    QString read = toolOutput("pdftotext", {out.fileName(), "-"});
    // pdftotext adds line and page ends, and may take gaps for spaces; only the characters and
    // their order count.
    read.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(read, row.read);
}

// Glyph 1 is A's, glyph 2 B's; glyph 0 is the missing glyph, no one's.
INSTANTIATE_TEST_SUITE_P(
    Texts, GlyphUses,
    ::testing::Values(UseRow{"OwnTexts", {1, 2, 1}, {"A", "B", std::nullopt}, "ABA"},
                      UseRow{"OneGlyphForTwoCharacters", {1, 1}, {"A", "B"}, "AB"},
                      UseRow{"MissingGlyphs", {0, 2, 0, 0}, {"甲", "B", "乙", "甲"}, "甲B乙甲"},
                      UseRow{"LaterGlyphOfACharacter", {1, 2}, {"Å", ""}, "Å"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

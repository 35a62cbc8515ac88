// The subsets of a CFF face that a PDF embeds: read back, they draw each
// glyph kept as the face does, keep its CID, and hold no other glyph; a
// table that is not a whole CFF font is refused, not read past its end.
#include "base/error.h"
#include "print/cff_font.h"

#include "cff_faces.h"
#include "synthetic_cff.h"

#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

using namespace velmora::report;

namespace {

// Reads `subset` of `font`, the CFF table of `face`, back: each of `glyphs`
// draws as in the face and, in a CID-keyed subset, keeps its CID. A CID-keyed
// subset numbers its glyphs anew, in the order given, and a reader of a bare
// CFF font finds them by their CIDs; so does it those of `face` when
// `faceByCid`, the face being a bare CFF font too.
void expectDrawnAsTheFace(const QByteArray& subset, const QRawFont& face, const CffFont& font,
                          const std::vector<std::uint16_t>& glyphs, bool faceByCid)
{
    const CffFont readBack(subset);
    const QRawFont drawn(subset, 1000);
    ASSERT_TRUE(drawn.isValid());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const quint32 cid = font.cidKeyed() ? font.cids()[glyphs[i]] : glyphs[i];
        EXPECT_EQ(drawn.pathForGlyph(cid), face.pathForGlyph(faceByCid ? cid : glyphs[i]))
            << "glyph " << glyphs[i];
        if (font.cidKeyed()) {
            EXPECT_EQ(readBack.cids()[i + 1], font.cids()[glyphs[i]]) << "glyph " << glyphs[i];
        }
    }
    if (font.cidKeyed()) {
        EXPECT_EQ(readBack.glyphCount(), int(glyphs.size() + 1));
    }
}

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
    expectDrawnAsTheFace(subset, face, font, glyphs, false);
    if (!row.cidKeyed) {
        const QRawFont drawn(subset, 1000);
        EXPECT_EQ(CffFont(subset).glyphCount(), font.glyphCount());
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

// A face whose glyphs take the paths the installed faces do not: a
// subroutine's number moved by an operator, hint masks of two bytes after
// stems declared in a subroutine or left implicit, a mask in a subroutine
// that two glyphs read two ways, calls from one font dict's subroutines into
// the global ones and back, two font dicts. Every subroutine draws a triangle of its own, so
// that a call to the wrong one, or to one dropped, shows in the outline.
enum SyntheticGlyph : std::uint16_t {
    PlainCalls = 1,
    GlobalFromLocal,
    NumberByRoll,
    Flex,
    MaskAfterStemsInASubroutine,
    MaskAfterImplicitVstems,
    EightStemsThenSharedMask,
    NineStemsThenSharedMask,
    GlobalCallingLocalOfFirstDict,
    CounterMaskFirst,
    OperandPushedByTheCaller,
    SecondDictPlainCalls,
    GlobalCallingLocalOfSecondDict,
};

QByteArray triangle(int moveX, int legX, int legY)
{
    return charString(QByteArray::number(moveX) + " 0 rmoveto " + QByteArray::number(legX) + " 0 rlineto 0 " +
                      QByteArray::number(legY) + " rlineto return");
}

SyntheticCff syntheticFace()
{
    SyntheticCff face;
    face.globalSubrs.resize(9);
    for (int i = 0; i < 6; ++i)
        face.globalSubrs[std::size_t(i)] = triangle(0, -(i + 1), i + 3);
    // Glyphs of 8 stems read a one-byte mask and then L255 (its operand two
    // bytes, 247 40); those of 9 stems read the mask ff f7, then L8 (40).
    face.globalSubrs[6] = charString("hintmask #ff L255 callsubr return");
    face.globalSubrs[7] = charString("L5 callsubr return");
    face.globalSubrs[8] = charString("callsubr return");

    // More than 215 subroutines, for local ones whose operand is two bytes.
    face.localSubrs.resize(2);
    for (int i = 0; i < 260; ++i)
        face.localSubrs[0].push_back(triangle(i % 3, i + 1, i + 2));
    for (int i = 0; i < 12; ++i)
        face.localSubrs[1].push_back(triangle(1, i + 1, -(i + 2)));
    face.localSubrs[0][7] = charString("0 0 rmoveto 8 0 rlineto G4 callgsubr return");
    const QByteArray eightPairs = "10 20 10 20 10 20 10 20 10 20 10 20 10 20 10 20 ";
    face.localSubrs[0][250] = charString(eightPairs + "vstemhm return");

    // Each glyph under its name, in the order of the names.
    const auto glyph = [&](int name, std::uint8_t fontDict, const QByteArray& words) {
        if (std::size_t(name) != face.glyphs.size())
            throw std::logic_error("glyph " + std::to_string(name) + " out of its order");
        face.glyphs.push_back({std::uint16_t(name * 3 + 100), fontDict, charString(words)});
    };
    glyph(0, 0, "endchar");
    glyph(PlainCalls, 0, "L2 callsubr G1 callgsubr endchar");
    glyph(GlobalFromLocal, 0, "L7 callsubr endchar");
    // L20's operand moved into place; a reader wants it as it was written,
    // so that arithmetic on it would leave the glyph undrawn.
    glyph(NumberByRoll, 0, "L2 callsubr -87 5 2 1 roll callsubr endchar");
    glyph(Flex, 0, "0 0 rmoveto 10 10 10 0 10 -10 10 -10 10 0 10 10 50 flex L6 callsubr endchar");
    // 16 stems, a width first; the masks' last byte looks like a callsubr.
    glyph(MaskAfterStemsInASubroutine, 0,
          "50 " + eightPairs +
              "hstemhm L250 callsubr hintmask #ff0a L3 callsubr hintmask #f00a L5 callsubr endchar");
    glyph(MaskAfterImplicitVstems, 0,
          "50 " + eightPairs + "hstemhm " + eightPairs + "hintmask #ff0a L4 callsubr endchar");
    glyph(EightStemsThenSharedMask, 0, eightPairs + "hstemhm G6 callgsubr endchar");
    glyph(NineStemsThenSharedMask, 0, eightPairs + "10 20 hstemhm G6 callgsubr endchar");
    glyph(GlobalCallingLocalOfFirstDict, 0, "L2 callsubr G7 callgsubr endchar");
    glyph(CounterMaskFirst, 0,
          "50 " + eightPairs + "hstemhm " + eightPairs + "cntrmask #ff0a hintmask #ff0a L4 callsubr endchar");
    glyph(OperandPushedByTheCaller, 0, "L9 G8 callgsubr endchar");
    glyph(SecondDictPlainCalls, 1, "L3 callsubr G1 callgsubr endchar");
    glyph(GlobalCallingLocalOfSecondDict, 1, "G7 callgsubr endchar");
    return face;
}

struct SyntheticRow {
    const char* name;
    std::vector<std::uint16_t> glyphs;
    int subroutinesKept; // -1: all of them, unrenumbered
};

class SyntheticSubsets : public ::testing::TestWithParam<SyntheticRow> {};

TEST_P(SyntheticSubsets, DrawTheGlyphsKeptAsTheFaceDoes)
{
    const SyntheticRow& row = GetParam();
    const QByteArray bytes = syntheticFace().bytes();
    const QRawFont face(bytes, 1000);
    ASSERT_TRUE(face.isValid());
    const CffFont font(bytes);
    ASSERT_TRUE(font.cidKeyed());
    for (const std::uint16_t glyph : row.glyphs) {
        ASSERT_FALSE(face.pathForGlyph(font.cids()[glyph]).isEmpty()) << "the face draws no glyph " << glyph;
    }

    const QByteArray subset = font.subset(row.glyphs);
    expectDrawnAsTheFace(subset, face, font, row.glyphs, true);
    EXPECT_EQ(CffFont(subset).subroutineCount(),
              row.subroutinesKept < 0 ? font.subroutineCount() : row.subroutinesKept);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SyntheticSubsets,
    ::testing::Values(
        SyntheticRow{"CallsRenumbered", {PlainCalls}, 2},
        SyntheticRow{"GlobalCalledFromALocal", {GlobalFromLocal}, 2},
        SyntheticRow{"NumberMovedByRoll", {NumberByRoll}, -1},
        SyntheticRow{"NumberMovedByRollBesidePlainCalls", {PlainCalls, NumberByRoll}, -1},
        SyntheticRow{"FlexKeepsTheNumbering", {Flex}, 1},
        SyntheticRow{"MasksAfterStemsInASubroutine", {MaskAfterStemsInASubroutine}, 3},
        SyntheticRow{"MaskAfterImplicitVstems", {MaskAfterImplicitVstems}, 1},
        SyntheticRow{"CounterMaskBeforeTheHintMask", {CounterMaskFirst}, 1},
        SyntheticRow{"OperandPushedByTheCaller", {OperandPushedByTheCaller}, 2},
        SyntheticRow{"MaskInASubroutineReadOneWay", {EightStemsThenSharedMask}, 2},
        SyntheticRow{"MaskInASubroutineReadTwoWays", {EightStemsThenSharedMask, NineStemsThenSharedMask}, -1},
        SyntheticRow{"SeveralFontDicts", {PlainCalls, SecondDictPlainCalls}, 3},
        SyntheticRow{"GlobalCallingALocalOfOneFontDict", {GlobalCallingLocalOfFirstDict}, 3},
        SyntheticRow{"GlobalCallingLocalsOfTwoFontDicts",
                     {GlobalCallingLocalOfFirstDict, GlobalCallingLocalOfSecondDict},
                     -1}),
    [](const ::testing::TestParamInfo<SyntheticRow>& info) { return std::string(info.param.name); });

// A glyph that computes the number of the subroutine it calls: no reader
// here draws it, the number being no longer an integer as written, but its
// subset must keep every subroutine as it was, the glyph's bytes untouched.
struct ComputedRow {
    const char* name;
    const char* words;
};

class ComputedSubrNumbers : public ::testing::TestWithParam<ComputedRow> {};

TEST_P(ComputedSubrNumbers, KeepEverySubroutineAsItWas)
{
    SyntheticCff synthetic = syntheticFace();
    const QByteArray glyph = charString(GetParam().words);
    synthetic.glyphs.push_back({500, 0, glyph});
    const CffFont font(synthetic.bytes());

    const QByteArray subset = font.subset({std::uint16_t(synthetic.glyphs.size() - 1)});
    EXPECT_EQ(CffFont(subset).subroutineCount(), font.subroutineCount());
    EXPECT_TRUE(subset.contains(glyph)) << "the glyph's calls were renumbered";
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, ComputedSubrNumbers,
    ::testing::Values(ComputedRow{"Add", "L2 callsubr -90 3 add callsubr endchar"},
                      ComputedRow{"Exch", "L2 callsubr 5 -87 exch callsubr endchar"},
                      ComputedRow{"Get", "L2 callsubr -87 0 put 0 get callsubr endchar"}),
    [](const ::testing::TestParamInfo<ComputedRow>& info) { return std::string(info.param.name); });

// A crafted face whose one local subroutine starts where the glyph that
// calls it starts, with fewer bytes: the glyph's calls are not the
// subroutine's, whose bytes are kept as they are.
TEST(CffSubset, SubroutineStartingAGlyphKeepsItsOwnBytes)
{
    const QByteArray subr = charString("0 0 rmoveto");
    const QByteArray glyph = subr + charString("L0 callsubr 10 0 rlineto 0 10 rlineto endchar");
    const QByteArray oneEntryIndex = QByteArray::fromHex("0001010104"); // count 1, offsets 1 and 4
    ASSERT_EQ(subr.size(), 3);
    SyntheticCff synthetic;
    synthetic.localSubrs = {{charString("return")}};
    // Glyph 0's bytes end with an index whose entry is the start of glyph 1.
    synthetic.glyphs = {{0, 0, charString("endchar") + oneEntryIndex}, {1, 0, glyph}};
    QByteArray crafted = synthetic.bytes();
    const qsizetype indexAt = crafted.indexOf(glyph) - oneEntryIndex.size();
    const qsizetype privateAt = crafted.lastIndexOf(QByteArray::fromHex("1d0000000613")); // Subrs at 6
    ASSERT_GT(indexAt, 0);
    ASSERT_GT(privateAt, indexAt);
    const qint32 subrsAt = qint32(indexAt - privateAt);
    for (int i = 0; i < 4; ++i)
        crafted[privateAt + 1 + i] = char(quint32(subrsAt) >> (24 - 8 * i));

    const CffFont font(crafted);
    ASSERT_EQ(font.subroutineCount(), 1);
    const QByteArray subset = font.subset({1});
    std::fprintf(stderr, "SUBSET %s\nCRAFT %s\n", subset.toHex().constData(), crafted.toHex().constData());
    EXPECT_EQ(CffFont(subset).subroutineCount(), 1);
    // The private dict's subroutines come last; the glyphs hold the same
    // bytes earlier, across the end of glyph 0 and the start of glyph 1.
    EXPECT_TRUE(subset.endsWith(oneEntryIndex + subr)) << "the subroutine's bytes were rewritten";
    EXPECT_TRUE(subset.contains(glyph));
}

struct DamagedRow {
    const char* name;
    double keptOfFace; // the share of a CID-keyed face's table kept
    QByteArray bytes;  // else these
};

class DamagedCff : public ::testing::TestWithParam<DamagedRow> {};

TEST_P(DamagedCff, IsRefused)
{
    const DamagedRow& row = GetParam();
    QByteArray bytes = row.bytes;
    if (row.keptOfFace > 0) {
        const QStringList files = fontFilesOf(":fontformat=CFF:lang=zh-cn");
        if (files.isEmpty())
            GTEST_SKIP() << "no CID-keyed CFF face on this machine";
        const QByteArray whole = QRawFont(files.front(), 1000).fontTable("CFF ");
        bytes = whole.first(qsizetype(whole.size() * row.keptOfFace));
    }
    EXPECT_THROW(CffFont{bytes}, velmora::Error);
}

INSTANTIATE_TEST_SUITE_P(Tables, DamagedCff,
                         ::testing::Values(DamagedRow{"Empty", 0, QByteArray()},
                                           DamagedRow{"OfVersion2", 0, QByteArray::fromHex("0200050000")},
                                           DamagedRow{"HeaderAlone", 0, QByteArray::fromHex("01000404")},
                                           DamagedRow{"CutAtItsHalf", 0.5, QByteArray()},
                                           DamagedRow{"CutBeforeItsEnd", 0.999, QByteArray()}),
                         [](const ::testing::TestParamInfo<DamagedRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

/*
 * Checks the zip reader and writer in memory, by reading archives back and comparing names, bytes
 * and packing methods. Fixture files and a hand-made zip64 ending bring in layouts from other
 * writers, while damaged or unsupported input has to raise an Error with a given reason. The later
 * tests go below the plain calls: they hand ZipWriter entries that are already packed and look at
 * the packed form the reader gives back. A ZipWriter sends its output to a callback, so those
 * tests collect it in a string and read it after finish().
 */
#include "word/zip_archive.h"

#include "base/error.h"
#include "word/ooxml_package.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace velmora;

namespace {

// Twenty copies of a 13-byte tag make 260 bytes that deflate well, so a stored copy can be told
// from a deflated one.
const std::string kDocument = [] {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "<w:document/>";
    return text;
}();

// The test data folder is fixed at build time. A file that does not open fails the test by name
// but does not stop it, since a function that returns a value cannot use ASSERT.
std::string fixture(const char* name)
{
    QFile file(QStringLiteral(VELMORA_TEST_DATA "/zip/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// Appends the lowest byte first and pads with zeros up to the width: 44 in 8 bytes is 2c and seven
// zeros. The width may be at most 8, as a longer shift is undefined.
void put(std::string& out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The archive with its end record pointing to a zip64 end record, as
// writers of large packages leave even small ones.
std::string withZip64EndRecords(std::string archive)
{
    // The end record is 22 bytes long only without an archive comment, so the archive passed in
    // must have none.
    const std::size_t end = archive.size() - 22;
    // Takes the low byte of the entry count, enough for up to 255 entries.
    const std::uint32_t entries = static_cast<unsigned char>(archive[end + 10]);
    std::string directorySize = archive.substr(end + 12, 4);
    std::string directoryOffset = archive.substr(end + 16, 4);
    // Goes from the last byte to the first, as the fields are little-endian. Without the unsigned
    // cast a byte from 0x80 up would be sign-extended and overwrite the bytes above it.
    auto value = [](const std::string& bytes) {
        std::uint64_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(bytes[std::size_t(i)]);
        return v;
    };
    archive.resize(end);
    // The zip64 record begins where the old end record stood, right after the central directory;
    // the locator needs this offset.
    const std::uint64_t record = archive.size();
    put(archive, 0x06064b50, 4);
    // The record's length without its signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    put(archive, 44, 8);
    put(archive, 45, 2);
    put(archive, 45, 2);
    put(archive, 0, 4);
    put(archive, 0, 4);
    put(archive, entries, 8);
    put(archive, entries, 8);
    put(archive, value(directorySize), 8);
    put(archive, value(directoryOffset), 8);
    // The locator must come directly before the ordinary end record, because a reader finds it by
    // stepping back from there.
    put(archive, 0x07064b50, 4);
    put(archive, 0, 4);
    put(archive, record, 8);
    put(archive, 1, 4);
    put(archive, 0x06054b50, 4);
    put(archive, 0, 4);
    // Fields filled with ones send the reader to the zip64 record for the real counts, size and
    // offset.
    put(archive, 0xffff, 2);
    put(archive, 0xffff, 2);
    put(archive, 0xffffffff, 4);
    put(archive, 0xffffffff, 4);
    put(archive, 0, 2);
    return archive;
}

} // namespace

TEST(ZipArchiveTest, ReadsWhatOtherWritersMake)
{
    const std::vector<std::pair<const char*, std::string>> cases{
        {"zip64 fields in the local header", fixture("zip64.zip")},
        {"sizes in data descriptors", fixture("streamed.zip")},
        {"a comment that holds a record's signature", fixture("commented.zip")},
        {"zip64 end records", withZip64EndRecords(buildZipArchive({{"word/document.xml", kDocument}}))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::vector<ZipEntry> entries = readZipArchive(bytes);
        // Has to stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front().name, "word/document.xml");
        EXPECT_EQ(entries.front().data, kDocument);
    }
}

TEST(ZipArchiveTest, RefusesWhatItCannotReadWhole)
{
    std::string corrupted = buildZipArchive({{"media/image1.png", "\x89PNG picture bytes"}});
    // A local header is 30 bytes plus the name, here 16, so index 51 is the sixth data byte: the
    // 'p' of "picture" becomes 'P'. The length stays the same, which leaves the checksum to
    // notice.
    corrupted[30 + std::string_view("media/image1.png").size() + 5] ^= 0x20; // a stored byte
    const std::vector<std::tuple<const char*, std::string, const char*>> cases{
        {"bzip2", fixture("bzip2.zip"), "使用了不支持的压缩方式"},
        {"checksum", corrupted, "已损坏：校验和不符"},
    };
    for (const auto& [name, bytes, reason] : cases) {
        SCOPED_TRACE(name);
        // Caught by hand because the message matters too: it must contain the reason, whatever
        // else it says.
        try {
            readZipArchive(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
}

// Small parts are deflated once and kept: a part that differs by a byte,
// or a large part after a small one with the same start, gets its own bytes.
TEST(ZipArchiveTest, AKeptPartNeverStandsForAnother)
{
    const std::string styles = std::string(kDocument) + "<w:styles/>";
    std::string sameSize = styles;
    // Changes the last '>' to a space, so that length and all earlier bytes still agree.
    sameSize.back() = ' ';
    // The order matters: styles comes first, again after two near copies, and once more after the
    // 20,271-byte part, so a form kept from an earlier round would show.
    const std::vector<std::string> parts{
        styles, styles + " ", styles.substr(1), styles, sameSize, std::string(20000, 'x') + styles, styles};
    for (const std::string& data : parts) {
        const std::vector<ZipEntry> read = readZipArchive(buildZipArchive({{"word/styles.xml", data}}));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].data, data);
    }
}

TEST(ZipArchiveTest, BuildsTheSameBytesAndStoresPictures)
{
    // Both parts hold the same bytes, so only the name can lead to different methods.
    const std::vector<ZipEntry> parts{{"word/document.xml", kDocument},
                                      {"word/media/image1.jpeg", kDocument}};
    const std::string archive = buildZipArchive(parts);
    EXPECT_EQ(buildZipArchive(parts), archive);
    // Offset 8 of a local header holds the compression method: 8 is deflate, 0 is stored.
    EXPECT_EQ(archive[8], 8) << "XML is deflated";
    // Starting at 4 skips the first entry's own signature.
    const std::size_t picture = archive.find("PK\x03\x04", 4);
    ASSERT_NE(picture, std::string::npos);
    EXPECT_EQ(archive[picture + 8], 0) << "a JPEG is stored as it is";
    const std::vector<ZipEntry> read = readZipArchive(archive);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].data, kDocument);
}

// An entry deflated in pieces, each on its own, reads back whole: the pieces
// join into one deflate stream and their sums into the entry's crc.
struct PieceCase {
    const char* name;
    std::vector<std::string> pieces;
};

TEST(ZipArchiveTest, AnEntryDeflatedInPiecesReadsBackWhole)
{
    std::string noise;
    for (std::uint32_t x = 1; noise.size() < 70'000;) {
        // A fixed seed gives the same noise on each run, and unsigned overflow wraps by
        // definition. The top byte is used because the low bits of such a generator repeat
        // quickly. 70,000 bytes also exceed the 65,535 that one stored deflate block can hold.
        x = x * 1103515245u + 12345u;
        noise += char(x >> 24);
    }
    const PieceCase cases[] = {
        {"one piece", {kDocument}},
        {"empty pieces among others", {"", kDocument, "", kDocument, ""}},
        {"pieces that do not shrink", {noise, noise.substr(0, 3), noise}},
        {"many small pieces", std::vector<std::string>(300, "<row/>")},
    };
    for (const PieceCase& test : cases) {
        std::string whole;
        DeflatedPiece sums;
        std::string packed;
        for (std::size_t i = 0; i < test.pieces.size(); ++i) {
            // Only the last piece is flagged as such, as a deflate stream has a single final
            // block. In the case with empty pieces that last piece has no data.
            const DeflatedPiece piece = deflatePiece(test.pieces[i], i + 1 == test.pieces.size());
            whole += test.pieces[i];
            packed += piece.bytes;
            // The sums must be added in the order of the pieces, because a crc depends on the
            // order of the bytes.
            addPieceSums(sums, piece);
        }
        std::string archive;
        ZipWriter zip([&archive](std::string_view bytes) { archive += bytes; });
        zip.add({"first.xml", kDocument});
        // Entries on both sides show whether the size given here matches what the callback writes.
        zip.addDeflated("pieces.xml", sums, packed.size(),
                        [&packed](const ZipWriter::Write& write) { write(packed); });
        zip.add({"last.xml", kDocument});
        zip.finish();
        std::vector<ZipEntry> entries;
        ASSERT_NO_THROW(entries = readZipArchive(archive)) << test.name;
        ASSERT_EQ(entries.size(), 3u) << test.name;
        EXPECT_EQ(entries[1].name, "pieces.xml");
        EXPECT_EQ(entries[1].data, whole) << test.name;
        EXPECT_EQ(entries[2].data, kDocument) << test.name;
    }
}

namespace {

// An archive whose document part is stored although deflating would shrink
// it: packed as no writer of ours packs it, so a copy of it shows.
std::string packageWithAStoredPart()
{
    std::vector<std::shared_ptr<const PackedEntry>> packed;
    // Read only for the crc: it is taken over the unpacked data and so holds for the stored form
    // as well.
    readZipArchive(buildZipArchive({{"word/document.xml", kDocument}}), {}, packed, 1 << 20);
    const PackedEntry stored{false, packed.front()->crc, kDocument.size(), kDocument};
    std::string archive;
    ZipWriter zip([&archive](std::string_view bytes) { archive += bytes; });
    zip.add({"[Content_Types].xml", "<Types/>"});
    zip.add({"word/document.xml", kDocument}, &stored);
    zip.finish();
    return archive;
}

} // namespace

// A part read and written again unchanged is copied as the archive held
// it; a changed one, or a packed form that is not of the entry's data, is
// deflated anew.
TEST(ZipArchiveTest, AnUnchangedPartIsCopiedAsItWasRead)
{
    const std::string original = packageWithAStoredPart();
    // Returns a copy, which outlives the list of packed entries. The document must be the last of
    // two parts.
    const auto documentPacking = [](const std::string& archive) {
        std::vector<std::shared_ptr<const PackedEntry>> packed;
        const std::vector<ZipEntry> entries = readZipArchive(archive, {}, packed, 1 << 20);
        EXPECT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries.back().name, "word/document.xml");
        return *packed.back();
    };
    // Without this premise the equal bytes below could come from deflating again and would not
    // prove a copy.
    ASSERT_FALSE(documentPacking(original).deflated);

    OoxmlPackage package = OoxmlPackage::fromBytes(original);
    EXPECT_EQ(package.toBytes(), original);
    package.setPart("word/document.xml", kDocument + "<w:p/>");
    const PackedEntry changed = documentPacking(package.toBytes());
    EXPECT_TRUE(changed.deflated);
    // "<w:p/>" adds 6 bytes to 260; the size counts unpacked bytes, here 266.
    EXPECT_EQ(changed.size, kDocument.size() + 6);

    const PackedEntry asRead = documentPacking(original);
    // The first text differs from the packed form in size, the second only in its first byte, so
    // comparing sizes alone would not be enough.
    for (const std::string& data : {kDocument + "<w:p/>", "x" + kDocument.substr(1)}) {
        std::string archive;
        ZipWriter zip([&archive](std::string_view bytes) { archive += bytes; });
        zip.add({"[Content_Types].xml", "<Types/>"});
        zip.add({"word/document.xml", data}, &asRead);
        zip.finish();
        const std::vector<ZipEntry> entries = readZipArchive(archive);
        EXPECT_EQ(entries.back().data, data);
        EXPECT_TRUE(documentPacking(archive).deflated);
    }
}

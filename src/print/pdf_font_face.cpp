/*
 * Reads a font face's sfnt tables once per process and derives from them what a PDF needs: glyph
 * widths, descriptor metrics, the text behind a glyph, and a font program cut down to the glyphs
 * used. of() finds or creates the face under the registry lock, and at() finds it again by number.
 * A new face is listed before its outlines are loaded, so program() waits on the face's own
 * outlines lock, while widths and metrics need no lock. The character map is inverted on first
 * demand, and text learnt from shaping fills the gaps it leaves.
 */
#include "print/pdf_font_face.h"

#include "base/error.h"
#include "print/cff_font.h"

#include <QFile>
#include <QRawFont>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace velmora::report {

namespace {

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    // A read outside the table gives 0, so parsers of truncated tables get zeros instead of
    // running past the buffer.
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return quint16(uchar(bytes[at]) << 8 | uchar(bytes[at + 1]));
}

qint16 s16(const QByteArray& bytes, qsizetype at)
{
    return qint16(u16(bytes, at));
}

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return quint32(u16(bytes, at)) << 16 | u16(bytes, at + 2);
}

void put16(QByteArray& out, quint32 value)
{
    out += char(value >> 8 & 0xff);
    out += char(value & 0xff);
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, value >> 16);
    put16(out, value & 0xffff);
}

// Adds the table up as big-endian 32-bit words, wrapping at 32 bits. A short last word is filled
// with zeros, which matches the padding sfnt() writes: five bytes count as two words, the second
// holding its one byte at the top.
quint32 tableChecksum(const QByteArray& table)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4) {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | (at + i < table.size() ? uchar(table[at + i]) : 0);
        sum += word;
    }
    return sum;
}

// An sfnt file of the tables, in the order of their tags.
QByteArray sfnt(const std::map<QByteArray, QByteArray>& tables)
{
    const int count = int(tables.size());
    // The header's binary search fields rest on the largest power of two not above the table
    // count. Nine tables give power 8 and log2 3, so the fields are 128, 3 and 9 * 16 - 128 = 16.
    int power = 1;
    int log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, quint32(count));
    put16(out, quint32(power * 16));
    put16(out, quint32(log2));
    put16(out, quint32(count * 16 - power * 16));
    quint32 offset = quint32(12 + 16 * count);
    for (const auto& [tag, table] : tables) {
        // A tag must be exactly four bytes, hence the space in "cvt ", or the 16-byte directory
        // records would go out of step.
        out += tag;
        put32(out, tableChecksum(table));
        put32(out, offset);
        put32(out, quint32(table.size()));
        // Offsets advance by the padded size while the record keeps the true length: a table of 5
        // bytes moves the next one on by 8. The loop below must pad in the same way and go in the
        // same order.
        offset += quint32((table.size() + 3) & ~3);
    }
    for (const auto& [tag, table] : tables) {
        out += table;
        out += QByteArray((4 - table.size() % 4) % 4, '\0');
    }
    return out;
}

// The glyphs a composite glyph is made of.
void addComponents(const QByteArray& glyph, std::vector<std::uint16_t>& pending)
{
    // A glyph starts with a ten-byte header whose first number is the contour count; only a
    // negative count marks a composite, so simple and empty glyphs add nothing.
    if (glyph.size() < 10 || s16(glyph, 0) >= 0)
        return;
    constexpr quint16 kWordArguments = 0x0001, kScale = 0x0008, kMore = 0x0020, kXyScale = 0x0040,
                      kTwoByTwo = 0x0080;
    qsizetype at = 10;
    // Starting with kMore lets the first record in; after that each record's own flags say whether
    // another follows. A record is flags, glyph number, two or four bytes of arguments and an
    // optional transform: word arguments with separate x and y scales take 4 + 4 + 4 = 12 bytes.
    for (quint16 flags = kMore; (flags & kMore) && at + 4 <= glyph.size();) {
        flags = u16(glyph, at);
        pending.push_back(u16(glyph, at + 2));
        at += 4 + ((flags & kWordArguments) ? 4 : 2);
        if (flags & kScale)
            at += 2;
        else if (flags & kXyScale)
            at += 4;
        else if (flags & kTwoByTwo)
            at += 8;
    }
}

// Names from several faces of one collection tell them apart.
QString faceKey(const QRawFont& font)
{
    // Not its weight: a bold that Qt makes up draws the regular face's outlines.
    return font.familyName() + u'|' + font.styleName();
}

// Guards both the list of faces and its index by key. The faces are held by pointer, so references
// handed out stay valid when the vector grows.
std::mutex registryMutex;
std::vector<std::unique_ptr<PdfFontFace>>& registry()
{
    static std::vector<std::unique_ptr<PdfFontFace>> faces;
    return faces;
}
std::map<QString, int>& registryIndex()
{
    static std::map<QString, int> indexes;
    return indexes;
}

} // namespace

// The whole lookup and creation run under the registry lock, so two threads asking for the same
// face cannot build it twice. If the constructor throws, nothing has been listed and a later call
// tries again. A face found here may still be loading its outlines in another thread.
const PdfFontFace& PdfFontFace::of(const QRawFont& font)
{
    const QString key = faceKey(font);
    std::unique_lock lock(registryMutex);
    auto& indexes = registryIndex();
    if (const auto found = indexes.find(key); found != indexes.end())
        return *registry()[std::size_t(found->second)];
    const int index = int(registry().size());
    registry().push_back(std::unique_ptr<PdfFontFace>(new PdfFontFace(font, index)));
    indexes.emplace(key, index);
    PdfFontFace& face = *registry().back();
    // The outlines, most of a face's bytes, are wanted only when the PDF
    // ends: the other threads draw with the face meanwhile.
    const std::lock_guard outlines(face.outlinesMutex_);
    // The outlines lock is already held at this point. Unlocking the registry any earlier would
    // let another thread find the face and enter program() before glyf_ and the hinting tables are
    // filled.
    lock.unlock();
    if (!face.mapOutlines(font))
        face.glyf_ = font.fontTable("glyf");
    face.cvt_ = font.fontTable("cvt ");
    face.fpgm_ = font.fontTable("fpgm");
    face.prep_ = font.fontTable("prep");
    return face;
}

// Returns true when glyf_ points into a mapped file. On false glyf_ is untouched, and of() takes a
// copy from Qt instead.
bool PdfFontFace::mapOutlines(const QRawFont& font)
{
    // The file fontconfig names for the face, mapped: its outlines are read
    // where they lie in the page cache instead of copied (15 MB for a CJK
    // face). The face is taken for the one Qt drew with only when its head
    // table is the same.
    FcPattern* pattern = FcPatternCreate();
    // Fontconfig copies the string into the pattern, so the temporary UTF-8 bytes need only live
    // through the call.
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(font.familyName().toUtf8().constData()));
    FcPatternAddString(pattern, FC_STYLE,
                       reinterpret_cast<const FcChar8*>(font.styleName().toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* found = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    bool mapped = false;
    for (int i = 0; found && i < found->nfont && !mapped; ++i) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &path) != FcResultMatch)
            continue;
        FcPatternGetInteger(found->fonts[i], FC_INDEX, 0, &index);
        auto file = std::make_unique<QFile>(QString::fromUtf8(reinterpret_cast<const char*>(path)));
        if (!file->open(QIODevice::ReadOnly))
            continue;
        const uchar* data = file->map(0, file->size());
        if (!data)
            continue;
        // This wraps the mapping without copying, so the bytes are valid only as long as the QFile
        // that mapped them.
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), file->size());
        qsizetype directory = 0;
        // In a collection, 32-bit directory offsets follow a 12-byte header, so face 2 has its
        // offset at byte 20. Fontconfig keeps the face number in the low 16 bits of the index; the
        // high bits name a variable font's instance. A plain font file has its directory at 0.
        if (bytes.startsWith("ttcf"))
            directory = u32(bytes, 12 + qsizetype(index & 0xffff) * 4);
        QByteArray head, glyf;
        for (int table = 0; table < u16(bytes, directory + 4); ++table) {
            const qsizetype record = directory + 12 + qsizetype(table) * 16;
            const qsizetype offset = u32(bytes, record + 8);
            const qsizetype length = u32(bytes, record + 12);
            // A record that reaches past the end of the file is passed over, so the views made
            // below stay inside the mapping.
            if (offset + length > bytes.size())
                continue;
            const QByteArray tag = bytes.mid(record, 4);
            if (tag == "head")
                head = bytes.mid(offset, length);
            else if (tag == "glyf")
                glyf = QByteArray::fromRawData(bytes.constData() + offset, length);
        }
        if (head == head_ && !glyf.isEmpty()) {
            glyf_ = glyf;
            // The file must be kept with the face, since destroying it would unmap glyf_. Moving
            // the pointer leaves the QFile itself, and so the mapping, in place.
            file_ = std::move(file);
            mapped = true;
        }
    }
    if (found)
        FcFontSetDestroy(found);
    return mapped;
}

const PdfFontFace& PdfFontFace::at(int index)
{
    const std::lock_guard lock(registryMutex);
    // An index that of() never gave out throws std::out_of_range.
    return *registry().at(std::size_t(index));
}

PdfFontFace::PdfFontFace(const QRawFont& font, int index)
    : index_(index), head_(font.fontTable("head")), hhea_(font.fontTable("hhea")),
      maxp_(font.fontTable("maxp")), hmtx_(font.fontTable("hmtx")), loca_(font.fontTable("loca")),
      os2_(font.fontTable("OS/2")), post_(font.fontTable("post")), cmap_(font.fontTable("cmap"))
{
    const QByteArray cff = font.fontTable("CFF ");
    // The least sizes cover the fixed offsets read from these tables, such as the last field of
    // head at 50 and the metric count of hhea at 34. Outlines must come either through loca or
    // from a CFF table.
    if (head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6 || (loca_.isEmpty() && cff.isEmpty()))
        throw Error("无法嵌入字体 " + font.familyName().toStdString() + "：字体缺少所需的表");
    // The lower bound keeps the divisions in advance() and metrics() away from zero.
    unitsPerEm_ = qMax(16, int(u16(head_, 18)));
    longLoca_ = s16(head_, 50) == 1;
    glyphCount_ = u16(maxp_, 4);
    // At least one, so that the last entry advance() falls back on is never numbered -1.
    metricCount_ = qMax(1, int(u16(hhea_, 34)));
    if (os2_.size() >= 6)
        weightClass_ = u16(os2_, 4);
    // Spaces, control and non-ASCII characters and the delimiters of PDF syntax are left out:
    // "Noto Sans" with "Bold" becomes "NotoSansBold". If nothing is left, as with a purely Chinese
    // name, the face's number makes one, such as "Font3".
    QString name;
    for (QChar c : font.familyName() + font.styleName())
        if (c.unicode() > 0x20 && c.unicode() < 0x7f && c != u'/' && c != u'(' && c != u')' && c != u'[' &&
            c != u']' && c != u'<' && c != u'>' && c != u'{' && c != u'}' && c != u'%')
            name += c;
    postScriptName_ = name.isEmpty() ? QByteArray("Font" + QByteArray::number(index)) : name.toLatin1();
    if (!cff.isEmpty())
        cffFont_ = std::make_unique<CffFont>(cff);
}

// Defined here because the header only declares QFile and CffFont, and their owning pointers need
// the complete types to delete them.
PdfFontFace::~PdfFontFace() = default;

int PdfFontFace::advance(std::uint16_t glyph) const
{
    // Glyphs beyond the last full metric share its advance, as in fixed-pitch fonts. Entries are
    // four bytes, the advance first: 1229 units of a 2048-unit em come out as 600.
    const int entry = qMin(int(glyph), metricCount_ - 1);
    return int(std::lround(u16(hmtx_, qsizetype(entry) * 4) * 1000.0 / unitsPerEm_));
}

std::uint16_t PdfFontFace::cid(std::uint16_t glyph) const
{
    if (!cffFont_)
        return glyph;
    const std::vector<std::uint16_t>& cids = cffFont_->cids();
    return glyph < cids.size() ? cids[glyph] : glyph;
}

QByteArray PdfFontFace::program(const std::vector<std::uint16_t>& glyphs,
                                std::set<std::uint16_t>* outlined) const
{
    // The CFF font was read in the constructor, so this path needs neither glyf_ nor its lock.
    if (cffFont_) {
        if (outlined) {
            outlined->clear();
            outlined->insert(0);
            outlined->insert(glyphs.begin(), glyphs.end());
        }
        return cffFont_->subset(glyphs);
    }
    // Waits for of() to finish loading if another thread has only just created the face.
    const std::lock_guard outlines(outlinesMutex_);
    if (glyf_.isEmpty())
        throw Error("无法嵌入字体 " + postScriptName_.toStdString() + "：字体缺少字形表");
    // A glyph's outline runs from its own loca entry to the next glyph's. Short entries hold half
    // the offset, so a stored 150 means byte 300. The length is clamped to what glyf_ holds, and
    // entries in the wrong order give an empty glyph.
    const auto glyphAt = [this](int glyph, qsizetype& length) -> qsizetype {
        const qsizetype start =
            longLoca_ ? u32(loca_, qsizetype(glyph) * 4) : u16(loca_, qsizetype(glyph) * 2) * 2;
        const qsizetype end =
            longLoca_ ? u32(loca_, qsizetype(glyph + 1) * 4) : u16(loca_, qsizetype(glyph + 1) * 2) * 2;
        length = qBound(qsizetype(0), end - start, qMax(qsizetype(0), glyf_.size() - start));
        return start;
    };
    // The glyphs used, the empty glyph and every part of a composite one.
    std::set<std::uint16_t> kept{0};
    std::vector<std::uint16_t> pending(glyphs.begin(), glyphs.end());
    while (!pending.empty()) {
        const std::uint16_t glyph = pending.back();
        pending.pop_back();
        // The insert fails for a glyph already kept, so parts shared by several composites are
        // visited once and a composite that refers to itself cannot loop forever.
        if (glyph >= glyphCount_ || !kept.insert(glyph).second)
            continue;
        qsizetype length = 0;
        const qsizetype start = glyphAt(glyph, length);
        addComponents(glyf_.mid(start, length), pending);
    }
    if (outlined)
        *outlined = kept;
    QByteArray glyf;
    QByteArray loca;
    // Each glyph number gets a loca entry, kept or not. A dropped glyph starts where the next one
    // does and is therefore empty, which keeps the numbers in composites, hmtx and maxp true.
    for (int glyph = 0; glyph < glyphCount_; ++glyph) {
        put32(loca, quint32(glyf.size()));
        if (!kept.contains(std::uint16_t(glyph)))
            continue;
        qsizetype length = 0;
        const qsizetype start = glyphAt(glyph, length);
        glyf += glyf_.mid(start, length);
        glyf += QByteArray((4 - glyf.size() % 4) % 4, '\0');
    }
    // One entry more than there are glyphs, giving the last glyph its end.
    put32(loca, quint32(glyf.size()));

    QByteArray head = head_;
    head[8] = head[9] = head[10] = head[11] = '\0'; // checkSumAdjustment, left for readers to ignore
    // The new loca is written with 32-bit entries even when the source's were short, so the format
    // field has to say so.
    head[50] = '\0';
    head[51] = '\1'; // long offsets
    std::map<QByteArray, QByteArray> tables{{"head", head},  {"hhea", hhea_}, {"maxp", maxp_},
                                            {"hmtx", hmtx_}, {"loca", loca},  {"glyf", glyf}};
    for (const auto& [tag, table] : {std::pair{"cvt ", &cvt_}, {"fpgm", &fpgm_}, {"prep", &prep_}})
        if (!table->isEmpty())
            tables.emplace(tag, *table);
    return sfnt(tables);
}

// Turns the cmap, which leads from characters to glyphs, into a table by glyph. Without a usable
// subtable the entries stay 0, and textOf() then depends on learnt text.
void PdfFontFace::readCharacterMap() const
{
    characters_.assign(std::size_t(glyphCount_), 0);
    // A glyph that several characters share goes to the one a text most
    // likely holds: not a radical, compatibility or presentation form.
    const auto rank = [](char32_t c) {
        // The last of these ranges is the private use area. When U+2F00 and U+4E00 share a glyph,
        // U+4E00 replaces the radical although it comes later.
        const bool unlikely = (c >= 0x2e80 && c <= 0x2fdf) || (c >= 0xf900 && c <= 0xfaff) ||
                              (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0x2f800 && c <= 0x2fa1f) ||
                              (c >= 0xe000 && c < 0xf900);
        return unlikely ? 1 : 0;
    };
    const auto map = [&](char32_t c, quint32 glyph) {
        if (glyph == 0 || glyph >= quint32(glyphCount_))
            return;
        char32_t& mapped = characters_[glyph];
        // Among characters of equal rank the first one met stays.
        if (!mapped || rank(c) < rank(mapped))
            mapped = c;
    };
    // The best subtable: full Unicode (format 12) before the basic plane's (4).
    qsizetype best = -1;
    int bestFormat = 0;
    const int count = u16(cmap_, 2);
    for (int i = 0; i < count; ++i) {
        const int platform = u16(cmap_, 4 + i * 8);
        const int encoding = u16(cmap_, 6 + i * 8);
        const qsizetype offset = u32(cmap_, 8 + i * 8);
        const int format = u16(cmap_, offset);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        // Once a format 12 subtable is found, no format 4 one replaces it, whatever their order.
        if (unicode && (format == 12 || (format == 4 && bestFormat != 12))) {
            best = offset;
            bestFormat = format;
        }
    }
    if (bestFormat == 12) {
        const quint32 groups = u32(cmap_, best + 12);
        for (quint32 g = 0; g < groups; ++g) {
            // Groups of 12 bytes follow a 16-byte header, each with its first character, last
            // character and first glyph. A group from U+4E00 to U+4E02 at glyph 500 gives 500, 501
            // and 502.
            const qsizetype at = best + 16 + qsizetype(g) * 12;
            const quint32 first = u32(cmap_, at);
            const quint32 last = qMin(u32(cmap_, at + 4), first + 0x10ffff);
            const quint32 glyph = u32(cmap_, at + 8);
            for (quint32 c = first; c <= last && c <= 0x10ffff; ++c)
                map(char32_t(c), glyph + (c - first));
        }
    } else if (bestFormat == 4) {
        // The table stores twice the segment count. Four parallel arrays follow, with two bytes of
        // padding between the ends and the starts.
        const int segments = u16(cmap_, best + 6) / 2;
        const qsizetype ends = best + 14;
        const qsizetype starts = ends + segments * 2 + 2;
        const qsizetype deltas = starts + segments * 2;
        const qsizetype ranges = deltas + segments * 2;
        for (int s = 0; s < segments; ++s) {
            const quint32 end = u16(cmap_, ends + s * 2);
            const quint32 start = u16(cmap_, starts + s * 2);
            const quint16 delta = u16(cmap_, deltas + s * 2);
            const quint16 range = u16(cmap_, ranges + s * 2);
            // 0xffff belongs to the segment that closes the table and stands for no character.
            for (quint32 c = start; c <= end && c != 0xffff; ++c) {
                quint32 glyph = 0;
                if (range == 0) {
                    // The sum wraps at 16 bits, which is how a delta goes down: 0x41 with delta
                    // 0xFFE3 gives glyph 36.
                    glyph = quint16(c + delta);
                } else {
                    // A nonzero range offset counts in bytes from its own place in the array, so
                    // the address starts at that entry. A 0 found there means no glyph, and the
                    // delta must not be added to it.
                    glyph = u16(cmap_, ranges + s * 2 + range + (c - start) * 2);
                    if (glyph)
                        glyph = quint16(glyph + delta);
                }
                map(char32_t(c), glyph);
            }
        }
    }
}

bool PdfFontFace::mapsToText(std::uint16_t glyph) const
{
    // Callers on other threads wait here until the one reading is done; afterwards the table does
    // not change and is read without a lock.
    std::call_once(characterMapRead_, [this] { readCharacterMap(); });
    return glyph < characters_.size() && characters_[glyph] != 0;
}

void PdfFontFace::learnText(std::uint16_t glyph, const QString& text) const
{
    const std::lock_guard lock(learntMutex_);
    learnt_.emplace(glyph, text);
}

QString PdfFontFace::textOf(std::uint16_t glyph) const
{
    // This call must come first, as it also makes sure characters_ has been read.
    if (mapsToText(glyph)) {
        const char32_t c = characters_[glyph];
        return QString::fromUcs4(&c, 1);
    }
    const std::lock_guard lock(learntMutex_);
    const auto found = learnt_.find(glyph);
    return found != learnt_.end() ? found->second : QString();
}

PdfFontFace::Metrics PdfFontFace::metrics() const
{
    const auto scaled = [this](int units) { return int(std::lround(units * 1000.0 / unitsPerEm_)); };
    Metrics metrics{};
    metrics.ascent = scaled(s16(hhea_, 4));
    metrics.descent = scaled(s16(hhea_, 6));
    // The capital height exists only in longer OS/2 tables, at byte 88. The ascent stands in when
    // it is absent or zero.
    metrics.capHeight = os2_.size() >= 90 ? scaled(s16(os2_, 88)) : metrics.ascent;
    if (metrics.capHeight == 0)
        metrics.capHeight = metrics.ascent;
    for (int i = 0; i < 4; ++i)
        metrics.box[i] = scaled(s16(head_, 36 + i * 2));
    metrics.fixedPitch = post_.size() >= 16 && u32(post_, 12) != 0;
    return metrics;
}

} // namespace velmora::report

/*
 * Encodes charstrings from words and lays out a CID-keyed CFF font around them in memory. The
 * bytes charString() gives go into a SyntheticCff as glyphs and subroutines; bytes() wraps them in
 * INDEX structures, adds the charset, FDSelect and DICTs, and joins the parts. DICTs hold offsets
 * to parts that come later, so their operands have a fixed size: a DICT is first built with zeros
 * to measure it, then again with the real offsets.
 */
#include "synthetic_cff.h"

#include "print/cff_font.h"

#include <QList>

#include <map>
#include <stdexcept>

namespace {

void put16(QByteArray& out, int value)
{
    out += char(value >> 8 & 0xff);
    out += char(value & 0xff);
}

// Offsets always four bytes long: the writer needs no second guess at sizes.
QByteArray index(const std::vector<QByteArray>& items)
{
    QByteArray out;
    put16(out, int(items.size()));
    // An empty INDEX is its two-byte count alone, without an offset size or offsets.
    if (items.empty())
        return out;
    out += char(4);
    // Offsets count from the byte before the data, so the first is 1: items of 3 and 5 bytes give
    // 1, 4, 9. The last one marks the end of the data.
    qint32 offset = 1;
    const auto putOffset = [&] {
        put16(out, offset >> 16);
        put16(out, offset & 0xffff);
    };
    putOffset();
    for (const QByteArray& item : items) {
        offset += qint32(item.size());
        putOffset();
    }
    for (const QByteArray& item : items)
        out += item;
    return out;
}

// A DICT entry whose operands are five-byte integers, so that a DICT's size
// does not depend on the offsets it holds.
void putEntry(QByteArray& dict, std::initializer_list<qint32> operands, int op)
{
    for (const qint32 operand : operands) {
        dict += char(29);
        put16(dict, operand >> 16 & 0xffff);
        put16(dict, operand & 0xffff);
    }
    // Operators of 1200 and up stand for the two-byte ones: 1230 is written 12 30.
    if (op >= 1200)
        dict += char(12);
    dict += char(op % 1200);
}

} // namespace

QByteArray charString(const QByteArray& words)
{
    static const std::map<QByteArray, int> operators{
        {"rmoveto", 21}, {"rlineto", 5},    {"callsubr", 10}, {"return", 11},
        {"endchar", 14}, {"hstemhm", 18},   {"hintmask", 19}, {"cntrmask", 20},
        {"vstemhm", 23}, {"callgsubr", 29}, {"roll", 1230},   {"add", 1210},
        {"exch", 1228},  {"put", 1220},     {"get", 1221},    {"flex", 1235}};
    constexpr int bias = 107; // of a list of fewer than 1240 subroutines
    QByteArray out;
    // An empty text splits into one empty word and so throws.
    for (const QByteArray& word : words.simplified().split(' ')) {
        bool number = false;
        if (word.startsWith('#')) {
            out += QByteArray::fromHex(word.mid(1));
        } else if (const int subr = word.mid(1).toInt(&number);
                   number && (word.startsWith('L') || word.startsWith('G'))) {
            // "L12" becomes 12 - 107 = -95, and a reader adds the bias back. "G12" gives the same
            // bytes: callsubr or callgsubr after it picks the list.
            out += velmora::report::charStringNumber(subr - bias);
        } else if (const int value = word.toInt(&number); number) {
            out += velmora::report::charStringNumber(value);
        } else if (const auto op = operators.find(word); op != operators.end()) {
            if (op->second >= 1200)
                out += char(12);
            out += char(op->second % 1200);
        } else {
            throw std::invalid_argument("not a charstring word: " + word.toStdString());
        }
    }
    return out;
}

QByteArray SyntheticCff::bytes() const
{
    constexpr int registrySid = 391, orderingSid = 392; // the first strings of the font's own
    std::vector<QByteArray> charStrings;
    QByteArray charset(1, '\0'); // format 0
    std::uint16_t maxCid = 0;
    for (const Glyph& glyph : glyphs) {
        charStrings.push_back(glyph.charString);
        // Glyph 0 has CID 0 by definition, so a charset starts at glyph 1.
        if (&glyph != &glyphs.front())
            put16(charset, glyph.cid);
        maxCid = std::max(maxCid, glyph.cid);
    }
    // Format 3: a range where the font dict changes.
    QByteArray ranges;
    int rangeCount = 0;
    // Font dicts 0, 0, 1 give the ranges (0, dict 0) and (2, dict 1); the glyph count 3, put after
    // them, closes the last range.
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        if (g == 0 || glyphs[g].fontDict != glyphs[g - 1].fontDict) {
            put16(ranges, int(g));
            ranges += char(glyphs[g].fontDict);
            ++rangeCount;
        }
    QByteArray fdSelect(1, char(3));
    put16(fdSelect, rangeCount);
    fdSelect += ranges;
    put16(fdSelect, int(glyphs.size()));

    // Each private DICT with its subroutines right after it.
    std::vector<QByteArray> privates;
    for (const std::vector<QByteArray>& subrs : localSubrs) {
        QByteArray dict;
        // Subrs, counted from the start of the private DICT. This entry, 1d 00000006 13, is the
        // whole DICT and takes 6 bytes, so the subroutines begin right at 6.
        putEntry(dict, {6}, 19);
        privates.push_back(dict + index(subrs));
    }
    const auto topDict = [&](qint32 charsetAt, qint32 fdSelectAt, qint32 charStringsAt, qint32 fdArrayAt) {
        QByteArray dict;
        // The registry, ordering and supplement mark the font as CID-keyed and must be the first
        // entry.
        putEntry(dict, {registrySid, orderingSid, 0}, 1230);
        putEntry(dict, {maxCid + 1}, 1234);
        putEntry(dict, {charsetAt}, 15);
        putEntry(dict, {fdSelectAt}, 1237);
        putEntry(dict, {charStringsAt}, 17);
        putEntry(dict, {fdArrayAt}, 1236);
        return index({dict});
    };
    const auto fdArray = [&](qint32 privatesAt) {
        std::vector<QByteArray> dicts;
        for (const QByteArray& found : privates) {
            QByteArray dict;
            // The 6 is the size of the private DICT alone, while the offset below steps over its
            // subroutines too.
            putEntry(dict, {6, privatesAt}, 18);
            dicts.push_back(dict);
            privatesAt += qint32(found.size());
        }
        return index(dicts);
    };
    const QByteArray header = QByteArray::fromHex("01000404");
    const QByteArray names = index({"Synthetic"});
    const QByteArray strings = index({"Velmora", "Identity"});
    const QByteArray globals = index(globalSubrs);
    const QByteArray charStringIndex = index(charStrings);
    const qint32 charsetAt =
        qint32(header.size() + names.size() + topDict(0, 0, 0, 0).size() + strings.size() + globals.size());
    const qint32 fdSelectAt = charsetAt + qint32(charset.size());
    const qint32 charStringsAt = fdSelectAt + qint32(fdSelect.size());
    const qint32 fdArrayAt = charStringsAt + qint32(charStringIndex.size());
    const qint32 privatesAt = fdArrayAt + qint32(fdArray(0).size());

    // The parts must be joined in the order in which the offsets above were summed.
    QByteArray out = header + names + topDict(charsetAt, fdSelectAt, charStringsAt, fdArrayAt) + strings +
                     globals + charset + fdSelect + charStringIndex + fdArray(privatesAt);
    for (const QByteArray& found : privates)
        out += found;
    return out;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace velmora::report {

/// A number as a charstring writes it, in its shortest form.
QByteArray charStringNumber(int value);

/// The CFF outlines of an OpenType face, read once, and the subsets of them
/// that a PDF embeds: a face of 65,000 glyphs is 20 MB, a form uses a few
/// hundred of them.
class CffFont {
public:
    /// Reads the table; throws velmora::Error when it is not a CFF font.
    explicit CffFont(const QByteArray& cff);

    bool cidKeyed() const { return !fdOf_.empty(); }
    int glyphCount() const { return int(charStrings_.size()); }
    /// The CID of each glyph of a CID-keyed font; empty for one that is not.
    const std::vector<std::uint16_t>& cids() const { return cids_; }
    /// The subroutines it holds: the global ones and the local ones of every
    /// font dict.
    int subroutineCount() const;

    /// The font of glyph 0 and `glyphs` (sorted, unique), the subroutines
    /// they call and no others. A CID-keyed font keeps those glyphs alone,
    /// its charset naming each by its CID as before; another keeps every
    /// glyph's number, the unused ones left empty.
    QByteArray subset(const std::vector<std::uint16_t>& glyphs) const;

    /// A DICT's entries: each operator (12 x as 1200 + x) with its operands
    /// as they are written and as integers (a real counts as 0).
    struct DictEntry {
        int op;
        QByteArrayView operands;
        std::vector<long> values;
    };
    using Dict = std::vector<DictEntry>;

private:
    struct Private {
        Dict dict;
        std::vector<QByteArrayView> subrs;
    };
    struct Closure;

    void readCharset(qsizetype at);
    void walk(Closure& closure, QByteArrayView charString, int privateIndex, int depth) const;

    QByteArray cff_;
    QByteArrayView header_, names_, strings_;
    Dict top_;
    std::vector<QByteArrayView> globalSubrs_, charStrings_;
    std::vector<Dict> fontDicts_;    // a CID-keyed font's FDArray
    std::vector<Private> privates_;  // by font dict; the one of a font that is not CID-keyed
    std::vector<std::uint8_t> fdOf_; // each glyph's font dict; empty when not CID-keyed
    std::vector<std::uint16_t> ids_; // each glyph's SID or CID, from the charset
    std::vector<std::uint16_t> cids_;
    long charsetOperand_ = 0;
};

} // namespace velmora::report

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class QFile;
class QRawFont;

namespace velmora::report {

class CffFont;

/// A font face as a PDF embeds it: its tables read once for the whole
/// process by whichever thread first draws with it (Qt's fonts belong to
/// the thread that made them; these numbers belong to none), its advances
/// for placing glyphs, and the subset of the glyphs a document used.
class PdfFontFace {
public:
    /// The face of `font`, read on first use. Safe on any thread.
    static const PdfFontFace& of(const QRawFont& font);
    /// The face numbered `index` by an earlier of().
    static const PdfFontFace& at(int index);
    ~PdfFontFace();

    int index() const { return index_; }
    /// The PostScript name, without spaces.
    QByteArray postScriptName() const { return postScriptName_; }
    /// Whether its outlines are TrueType's (else CFF's).
    bool trueType() const { return !cffFont_; }
    /// Whether the face is bold itself (else a bold text is emboldened).
    bool bold() const { return weightClass_ >= 600; }
    int glyphCount() const { return glyphCount_; }
    /// The glyph's advance in thousandths of the em, as a PDF's widths give it.
    int advance(std::uint16_t glyph) const;

    /// The font program holding `glyphs`: for TrueType a subset that keeps
    /// every glyph's number, the others left empty; for CFF a subset whose
    /// glyphs keep their CIDs (CffFont::subset). `outlined`, when given, is
    /// set to the glyphs whose outlines a subset holds: those, the parts of
    /// the composite ones and the empty glyph 0.
    QByteArray program(const std::vector<std::uint16_t>& glyphs,
                       std::set<std::uint16_t>* outlined = nullptr) const;
    /// The CID by which a PDF names the glyph: the glyph number for TrueType
    /// and for a CFF font that is not CID-keyed.
    std::uint16_t cid(std::uint16_t glyph) const;
    /// The text the glyph stands for in the ToUnicode map: the character
    /// the face's character map gives it, else what learnText first told.
    /// Safe on any thread.
    QString textOf(std::uint16_t glyph) const;
    /// Whether the character map gives the glyph a character.
    bool mapsToText(std::uint16_t glyph) const;
    /// Tells the text of a glyph the character map does not give (an
    /// alternate form chosen by shaping, a ligature); the first text told
    /// stays. Safe on any thread.
    void learnText(std::uint16_t glyph, const QString& text) const;

    /// The font descriptor's metrics, in thousandths of the em.
    struct Metrics {
        int ascent, descent, capHeight;
        int box[4];
        bool fixedPitch;
    };
    Metrics metrics() const;

private:
    PdfFontFace(const QRawFont& font, int index);
    bool mapOutlines(const QRawFont& font);
    void readCharacterMap() const;

    int index_ = 0;
    QByteArray postScriptName_;
    std::unique_ptr<QFile> file_; // mapped, holding glyf_ when it is not a copy
    QByteArray head_, hhea_, maxp_, hmtx_, loca_, glyf_, cvt_, fpgm_, prep_, os2_, post_, cmap_;
    int unitsPerEm_ = 1000;
    int glyphCount_ = 0;
    int metricCount_ = 0;
    int weightClass_ = 400;
    bool longLoca_ = false;
    std::unique_ptr<CffFont> cffFont_; // the outlines of a CFF face, read once
    mutable std::mutex outlinesMutex_; // held while glyf_ and the tables of hinting are read
    mutable std::once_flag characterMapRead_;
    mutable std::vector<char32_t> characters_; // by glyph; 0 for none
    mutable std::mutex learntMutex_;
    mutable std::map<std::uint16_t, QString> learnt_;
};

} // namespace velmora::report

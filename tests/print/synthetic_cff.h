#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// A CID-keyed CFF font put together from charstrings, for the paths of the
// subsetter that no installed face takes.
struct SyntheticCff {
    struct Glyph {
        std::uint16_t cid;
        std::uint8_t fontDict;
        QByteArray charString;
    };
    std::vector<QByteArray> globalSubrs;
    std::vector<std::vector<QByteArray>> localSubrs; // by font dict, one at least
    std::vector<Glyph> glyphs;                       // glyph 0 first, by font dict

    QByteArray bytes() const;
};

// A charstring written as words: numbers, operator names ("rmoveto",
// "callsubr", "roll"), "#ff0a" for raw bytes (a hint mask's), and "L12" or
// "G3" for the operand that calls local subroutine 12 or global one 3 of a
// list of fewer than 1240. Throws std::invalid_argument on an unknown word.
QByteArray charString(const QByteArray& words);

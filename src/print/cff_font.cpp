/*
 * Reads a CFF table into views of its own bytes and writes smaller tables that hold chosen glyphs.
 * The constructor splits the table with readIndex() and readDict() and fills vectors indexed by
 * glyph number. subset() then goes in three steps: walk() runs the kept charstrings and marks in a
 * Closure the subroutines they reach, the charstrings are copied with their calls renumbered, and
 * the parts are joined at offsets worked out from their sizes. The stored views point into cff_,
 * so its bytes must stay as they are for the object's lifetime.
 */
#include "print/cff_font.h"

#include "base/error.h"

#include <map>
#include <tuple>

namespace velmora::report {

namespace {

// Gives 0 for a position outside the view, so parsers can look ahead in cut-off data. Where such
// data must be refused, the caller compares positions with the size itself.
int u8(QByteArrayView bytes, qsizetype at)
{
    return at >= 0 && at < bytes.size() ? uchar(bytes[at]) : 0;
}

int u16(QByteArrayView bytes, qsizetype at)
{
    return u8(bytes, at) << 8 | u8(bytes, at + 1);
}

// Writes the low 16 bits, high byte first; a negative value comes out in two's complement, so -2
// becomes FF FE.
void put16(QByteArray& out, int value)
{
    out += char(value >> 8 & 0xff);
    out += char(value & 0xff);
}

[[noreturn]] void damaged()
{
    throw Error("无法嵌入字体：CFF 字体不完整");
}

// The items of the INDEX at `at`; `end` is set to where it ends.
std::vector<QByteArrayView> readIndex(QByteArrayView cff, qsizetype at, qsizetype& end)
{
    if (at < 0 || at + 2 > cff.size())
        damaged();
    const int count = u16(cff, at);
    // An empty INDEX is its two count bytes alone, without an offset size or offsets.
    if (count == 0) {
        end = at + 2;
        return {};
    }
    const int offSize = u8(cff, at + 2);
    if (offSize < 1 || offSize > 4)
        damaged();
    const qsizetype offsets = at + 3;
    // Stored offsets count from 1, so `data` lies one byte before the first item. With two items
    // and one-byte offsets beginning at 3, the three offsets fill 3 to 5, `data` is 5, and offset
    // 1 leads to byte 6.
    const qsizetype data = offsets + qsizetype(count + 1) * offSize - 1;
    const auto offsetAt = [&](int i) {
        qsizetype offset = 0;
        for (int b = 0; b < offSize; ++b)
            offset = offset << 8 | u8(cff, offsets + qsizetype(i) * offSize + b);
        return data + offset;
    };
    std::vector<QByteArrayView> items;
    items.reserve(std::size_t(count));
    qsizetype start = offsetAt(0);
    for (int i = 1; i <= count; ++i) {
        const qsizetype next = offsetAt(i);
        // Equal offsets give an empty item; going back or passing the table's end is refused,
        // which keeps the slice below in bounds.
        if (next < start || next > cff.size())
            damaged();
        items.push_back(cff.sliced(start, next - start));
        start = next;
    }
    end = start;
    return items;
}

QByteArray indexOf(const std::vector<QByteArray>& items)
{
    QByteArray out;
    put16(out, int(items.size()));
    if (items.empty())
        return out;
    qsizetype total = 1;
    for (const QByteArray& item : items)
        total += item.size();
    // The largest offset is one more than the items' bytes together. Items of 255 bytes in all
    // make it 256, which needs two bytes an offset.
    const int offSize = total < 0x100 ? 1 : total < 0x10000 ? 2 : total < 0x1000000 ? 3 : 4;
    out += char(offSize);
    qsizetype offset = 1;
    const auto putOffset = [&] {
        for (int b = offSize - 1; b >= 0; --b)
            out += char(offset >> (8 * b) & 0xff);
    };
    // There is one offset more than there are items: the first is 1, and the others mark where an
    // item ends.
    putOffset();
    for (const QByteArray& item : items) {
        offset += item.size();
        putOffset();
    }
    for (const QByteArray& item : items)
        out += item;
    return out;
}

// Collects operands until an operator closes the entry. The raw operand bytes are kept beside the
// integers, so that dictWithout() can copy an entry unchanged. Operands after the last operator
// are dropped.
CffFont::Dict readDict(QByteArrayView bytes)
{
    CffFont::Dict dict;
    qsizetype operandsStart = 0;
    std::vector<long> values;
    for (qsizetype at = 0; at < bytes.size();) {
        const int b = u8(bytes, at);
        if (b <= 21) {
            // Byte 12 announces a second operator byte: 12 30 becomes 1230.
            const int op = b == 12 ? 1200 + u8(bytes, at + 1) : b;
            dict.push_back({op, bytes.sliced(operandsStart, at - operandsStart), values});
            at += b == 12 ? 2 : 1;
            operandsStart = at;
            values.clear();
        } else if (b == 28) {
            values.push_back(qint16(u16(bytes, at + 1)));
            at += 3;
        } else if (b == 29) {
            values.push_back(qint32(quint32(u16(bytes, at + 1)) << 16 | quint32(u16(bytes, at + 3))));
            at += 5;
        } else if (b == 30) { // a real, to its end nibble
            ++at;
            // A real packs two nibbles into a byte and ends at the nibble f, which may be either
            // half.
            while (at < bytes.size() && (u8(bytes, at) & 0x0f) != 0x0f && (u8(bytes, at) & 0xf0) != 0xf0)
                ++at;
            ++at;
            values.push_back(0);
        } else if (b >= 32 && b <= 246) {
            values.push_back(b - 139);
            ++at;
        } else if (b >= 247 && b <= 250) {
            // Two-byte numbers go on where the one-byte ones stop: 247 0 is 108 and 250 255 is
            // 1131.
            values.push_back((b - 247) * 256 + u8(bytes, at + 1) + 108);
            at += 2;
        } else if (b >= 251 && b <= 254) {
            values.push_back(-(b - 251) * 256 - u8(bytes, at + 1) - 108);
            at += 2;
        } else {
            damaged();
        }
    }
    return dict;
}

// Gives the first entry with this operator, or null. The pointer leads into `dict` and holds while
// that is unchanged.
const CffFont::DictEntry* entry(const CffFont::Dict& dict, int op)
{
    for (const CffFont::DictEntry& entry : dict)
        if (entry.op == op)
            return &entry;
    return nullptr;
}

// For operands the font cannot do without: a missing entry or too few operands throws, while
// entry() leaves the caller to choose a default.
long value(const CffFont::Dict& dict, int op, std::size_t at = 0)
{
    const CffFont::DictEntry* found = entry(dict, op);
    if (!found || found->values.size() <= at)
        damaged();
    return found->values[at];
}

// An offset or size in a DICT, always five bytes long so that a DICT's size
// is known before the offsets it holds.
void putDictInteger(QByteArray& out, long value)
{
    out += char(29);
    for (int b = 3; b >= 0; --b)
        out += char(value >> (8 * b) & 0xff);
}

void putOperator(QByteArray& out, int op)
{
    // Undoes readDict()'s numbering: 1236 is written as 12 36, and 17 as 17.
    if (op >= 1200)
        out += char(12);
    out += char(op % 1200);
}

// The entries of `dict` but those of `dropped`.
QByteArray dictWithout(const CffFont::Dict& dict, std::initializer_list<int> dropped)
{
    QByteArray out;
    for (const CffFont::DictEntry& entry : dict) {
        if (std::find(dropped.begin(), dropped.end(), entry.op) != dropped.end())
            continue;
        // The bytes go out as they came and in the old order, so reals keep their digits.
        out += entry.operands;
        putOperator(out, entry.op);
    }
    return out;
}

// Subroutine numbers are stored less a bias that depends on their count.
int subrBias(std::size_t count)
{
    // With 200 subroutines the bias is 107, so number 0 is called as -107 and number 107 as 0.
    return count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
}

// The limit also ends the recursion when a subroutine calls itself.
constexpr int kMaxSubrDepth = 10;

} // namespace

// Takes one byte from -107 to 107, two as far as 1131 either way, and three beyond. For 500, 500 -
// 108 = 392 is 1 * 256 + 136, written as 248 136. The longest form holds 16 bits, so the value
// must lie between -32768 and 32767.
QByteArray charStringNumber(int value)
{
    QByteArray out;
    if (value >= -107 && value <= 107) {
        out += char(value + 139);
    } else if (value >= 108 && value <= 1131) {
        out += char((value - 108) / 256 + 247);
        out += char((value - 108) % 256);
    } else if (value >= -1131 && value <= -108) {
        out += char((-value - 108) / 256 + 251);
        out += char((-value - 108) % 256);
    } else {
        out += char(28);
        put16(out, value);
    }
    return out;
}

// The subroutines the kept glyphs call, and where each call names its
// subroutine, so that the names can be rewritten for the subroutines kept.
struct CffFont::Closure {
    // A subroutine's number in a charstring: the bytes [start, end) of the
    // charstring that the key's pointer and size hold. Both: a crafted table
    // may start a subroutine where a glyph starts, with fewer bytes.
    struct Call {
        // Just past the number's last byte; the call operator is outside the range and is copied
        // as it is.
        qsizetype end;
        int privateIndex; // -1 for a global subroutine
        int subr;
        bool operator==(const Call&) const = default;
    };
    // Marked when a walk reaches the subroutine, and indexed by its old number.
    std::vector<bool> global;
    std::vector<std::vector<bool>> local; // by private
    using CharStringKey = std::pair<const char*, qsizetype>;
    // Keyed by the charstring in which the number is written, then by the number's start. The
    // overlap test and the rewriting in subset() rely on the inner map's order.
    std::map<CharStringKey, std::map<qsizetype, Call>> calls;
    // Cleared when a charstring computes a subroutine's number or names the
    // same subroutine from two font dicts: the subroutines are then kept
    // whole, as they are.
    bool renumberable = true;
    // Set by endchar, or by an operator the walk cannot run, to stop the nested walks as well as
    // the current one.
    bool ended = false;
    // Counts the stems of one glyph, those declared in subroutines included; hint masks take their
    // length from it.
    int stems = 0;
    // A number with the place it was written, since it may be pushed in one charstring and used by
    // a call in another.
    struct Operand {
        int value;
        CharStringKey charString;
        qsizetype start, end;
    };
    std::vector<Operand> stack;
};

CffFont::CffFont(const QByteArray& cff) : cff_(cff)
{
    const QByteArrayView bytes(cff_);
    if (bytes.size() < 4 || u8(bytes, 0) != 1)
        damaged();
    qsizetype at = u8(bytes, 2);
    header_ = bytes.first(4);
    qsizetype end = 0;
    // Read to find where it ends; the bytes are kept whole, count and offsets included, for
    // subset() to copy.
    readIndex(bytes, at, end);
    names_ = bytes.sliced(at, end - at);
    // `end` goes in by value as the start and comes back by reference as the result, so one
    // variable steps from INDEX to INDEX.
    const std::vector<QByteArrayView> top = readIndex(bytes, end, end);
    if (top.empty())
        damaged();
    top_ = readDict(top.front());
    at = end;
    readIndex(bytes, at, end);
    strings_ = bytes.sliced(at, end - at);
    globalSubrs_ = readIndex(bytes, end, end);
    charStrings_ = readIndex(bytes, value(top_, 17), end);
    if (charStrings_.empty())
        damaged();

    const auto readPrivate = [&](const Dict& dict) {
        Private found;
        // Entry 18 has two operands, the private DICT's size and then its offset in the table.
        const long size = value(dict, 18, 0);
        const long offset = value(dict, 18, 1);
        if (offset < 0 || size < 0 || offset + size > bytes.size())
            damaged();
        found.dict = readDict(bytes.sliced(offset, size));
        // The offset in entry 19 counts from the start of the private DICT, not of the table.
        // Without the entry there are no local subroutines.
        if (const DictEntry* subrs = entry(found.dict, 19); subrs && !subrs->values.empty())
            found.subrs = readIndex(bytes, offset + subrs->values.front(), end);
        return found;
    };
    // Entry 1230 marks a CID-keyed font. It has a private DICT for each font dict listed at 1236,
    // and the table at 1237 says which font dict a glyph uses.
    if (entry(top_, 1230)) {
        for (const QByteArrayView fontDict : readIndex(bytes, value(top_, 1236), end)) {
            fontDicts_.push_back(readDict(fontDict));
            privates_.push_back(readPrivate(fontDicts_.back()));
        }
        // Filling this vector is what makes cidKeyed() true; charStrings_ is known not to be empty
        // by now.
        fdOf_.assign(charStrings_.size(), 0);
        qsizetype select = value(top_, 1237);
        const int format = u8(bytes, select++);
        if (format == 0) {
            for (std::size_t glyph = 0; glyph < fdOf_.size(); ++glyph)
                fdOf_[glyph] = std::uint8_t(u8(bytes, select + qsizetype(glyph)));
        } else if (format == 3) {
            const int ranges = u16(bytes, select);
            for (int r = 0; r < ranges; ++r) {
                // A range is three bytes, its first glyph and its font dict, and ends where the
                // next one starts or at the number that closes the list. Ranges starting at 0 and
                // 100 and closed by 300 cover glyphs 0 to 99 and 100 to 299.
                const qsizetype range = select + 2 + qsizetype(r) * 3;
                const int last = qMin(u16(bytes, range + 3), int(fdOf_.size()));
                for (int glyph = u16(bytes, range); glyph < last; ++glyph)
                    fdOf_[std::size_t(glyph)] = std::uint8_t(u8(bytes, range + 2));
            }
        } else {
            damaged();
        }
        // Checked once here, so that walk() and subset() can index privates_ by a glyph's font
        // dict without a test.
        for (const std::uint8_t fd : fdOf_)
            if (fd >= privates_.size())
                damaged();
    } else if (entry(top_, 18)) {
        privates_.push_back(readPrivate(top_));
    }
    if (privates_.empty())
        damaged();
    const DictEntry* charset = entry(top_, 15);
    charsetOperand_ = charset && !charset->values.empty() ? charset->values.front() : 0;
    readCharset(charsetOperand_);
    if (cidKeyed())
        cids_ = ids_;
}

int CffFont::subroutineCount() const
{
    std::size_t count = globalSubrs_.size();
    for (const Private& found : privates_)
        count += found.subrs.size();
    return int(count);
}

void CffFont::readCharset(qsizetype at)
{
    // A charset does not list glyph 0, which keeps id 0, as do glyphs left over when the data ends
    // early.
    ids_.assign(charStrings_.size(), 0);
    if (at <= 2) { // a predefined charset: one for Latin glyph names, kept as it is
        for (std::size_t glyph = 0; glyph < ids_.size(); ++glyph)
            ids_[glyph] = std::uint16_t(glyph);
        return;
    }
    const QByteArrayView bytes(cff_);
    const int format = u8(bytes, at++);
    for (std::size_t glyph = 1; glyph < ids_.size() && at < bytes.size();) {
        if (format == 0) {
            ids_[glyph++] = std::uint16_t(u16(bytes, at));
            at += 2;
            continue;
        }
        // A range gives its first id and how many follow: 5 with 3 left names four glyphs, 5 to 8.
        const int first = u16(bytes, at);
        const int left = format == 1 ? u8(bytes, at + 2) : u16(bytes, at + 2);
        at += format == 1 ? 3 : 4;
        for (int i = 0; i <= left && glyph < ids_.size(); ++i)
            ids_[glyph++] = std::uint16_t(first + i);
    }
}

// Runs the charstring as far as subroutine calls and hint masks need: the
// operands' count, the stems declared, the numbers of the subroutines.
void CffFont::walk(Closure& closure, QByteArrayView charString, int privateIndex, int depth) const
{
    // Shared with the callers, as a subroutine takes its operands from, and leaves its results on,
    // the same stack.
    auto& stack = closure.stack;
    for (qsizetype at = 0; at < charString.size() && !closure.ended;) {
        const int b = u8(charString, at);
        const qsizetype start = at;
        if (b == 28 || b >= 32) {
            int number = 0;
            if (b == 28) {
                number = qint16(u16(charString, at + 1));
                at += 3;
            } else if (b <= 246) {
                number = b - 139;
                at += 1;
            } else if (b <= 250) {
                number = (b - 247) * 256 + u8(charString, at + 1) + 108;
                at += 2;
            } else if (b <= 254) {
                number = -(b - 251) * 256 - u8(charString, at + 1) - 108;
                at += 2;
            } else { // 16.16 fixed
                number = qint16(u16(charString, at + 1));
                at += 5;
            }
            // A number cut off by the end would record a range that runs past the charstring,
            // which subset() could not slice.
            if (at > charString.size())
                damaged();
            stack.push_back({number, {charString.data(), charString.size()}, start, at});
            continue;
        }
        ++at;
        switch (b) {
        case 1:  // hstem
        case 3:  // vstem
        case 18: // hstemhm
        case 23: // vstemhm
            // A stem is a pair of operands. The glyph's width may come before the first pair, and
            // the integer division drops it: five operands are a width and two stems.
            closure.stems += int(stack.size() / 2);
            stack.clear();
            break;
        case 19: // hintmask
        case 20: // cntrmask: after the stems, the vertical ones of its operands
            closure.stems += int(stack.size() / 2);
            stack.clear();
            // The mask has a bit for each stem, in whole bytes: nine stems take two. With a wrong
            // count, mask bytes would be read as operators.
            at += (closure.stems + 7) / 8;
            break;
        case 10:   // callsubr
        case 29: { // callgsubr
            if (stack.empty() || depth >= kMaxSubrDepth)
                damaged();
            const Closure::Operand operand = stack.back();
            stack.pop_back();
            const bool global = b == 29;
            const auto& subrs = global ? globalSubrs_ : privates_[std::size_t(privateIndex)].subrs;
            // With 200 subroutines, an operand of -100 names number -100 + 107 = 7.
            const int subr = operand.value + subrBias(subrs.size());
            if (subr < 0 || subr >= int(subrs.size()))
                damaged();
            (global ? closure.global : closure.local[std::size_t(privateIndex)])[std::size_t(subr)] = true;
            const Closure::Call call{operand.end, global ? -1 : privateIndex, subr};
            // Filed under the charstring that holds the number, which need not be the one that
            // makes the call.
            auto& calls = closure.calls[operand.charString];
            // emplace leaves an earlier entry in place. If the same bytes now mean another
            // subroutine, no single new number could serve both calls.
            if (const auto [named, added] = calls.emplace(operand.start, call);
                !added && !(named->second == call))
                closure.renumberable = false;
            // Walked again at each call, even if already marked, because the stack and stem count
            // may differ between callers.
            walk(closure, subrs[std::size_t(subr)], privateIndex, depth + 1);
            break;
        }
        case 11: // return
            return;
        case 14: // endchar
            closure.ended = true;
            return;
        case 12: { // two-byte operators: the flexes draw; the others compute
            const int op = u8(charString, at++);
            // 34 to 37 are the flexes. After another of these operators the stack's contents would
            // be unknown, so the walk gives up and subset() keeps the subroutines whole.
            if (op < 34 || op > 37) {
                closure.renumberable = false;
                closure.ended = true;
                return;
            }
            stack.clear();
            break;
        }
        default: // the path's operators
            stack.clear();
            break;
        }
    }
}

QByteArray CffFont::subset(const std::vector<std::uint16_t>& glyphs) const
{
    // The glyphs in the order the subset numbers them.
    std::vector<std::uint16_t> order{0};
    std::vector<bool> kept(charStrings_.size(), false);
    kept[0] = true;
    // Numbers past the last glyph and repeats are passed over; glyph 0 is already in.
    for (const std::uint16_t glyph : glyphs)
        if (glyph < kept.size() && !kept[glyph]) {
            kept[glyph] = true;
            order.push_back(glyph);
        }
    // Without CIDs a glyph is known by its number, so the numbers must not shift: the order takes
    // in the unused glyphs too.
    if (!cidKeyed()) {
        order.clear();
        for (std::size_t glyph = 0; glyph < kept.size(); ++glyph)
            order.push_back(std::uint16_t(glyph));
    }

    Closure closure;
    closure.global.assign(globalSubrs_.size(), false);
    for (const Private& found : privates_)
        closure.local.emplace_back(found.subrs.size(), false);
    for (const std::uint16_t glyph : order) {
        if (!closure.renumberable)
            break;
        if (!kept[glyph])
            continue;
        // The stack, stems and end belong to one glyph, while marks and calls add up over all of
        // them.
        closure.stack.clear();
        closure.stems = 0;
        closure.ended = false;
        walk(closure, charStrings_[glyph], cidKeyed() ? fdOf_[glyph] : 0, 0);
    }
    // Two callers that read a subroutine's bytes differently (by the stems
    // each declared) would have its numbers rewritten over each other.
    for (const auto& [charString, calls] : closure.calls) {
        qsizetype end = 0;
        for (const auto& [start, call] : calls) {
            // The map is sorted by start, so comparing neighbours is enough: ranges 3 to 5 and 4
            // to 6 clash, since 4 lies before 5.
            if (start < end)
                closure.renumberable = false;
            end = call.end;
        }
    }
    if (!closure.renumberable) {
        // With everything marked, each subroutine gets its old number back and the biases stay the
        // same. As no calls are left to rewrite, the charstrings are then copied byte for byte.
        closure.global.assign(globalSubrs_.size(), true);
        for (std::size_t p = 0; p < privates_.size(); ++p)
            closure.local[p].assign(privates_[p].subrs.size(), true);
        closure.calls.clear();
    }

    // New numbers of the subroutines kept, in their old order.
    const auto renumbered = [](const std::vector<bool>& used) {
        // Used, unused, used gives 0, -1, 1 and a count of 2. No recorded call meets a -1, as
        // walk() marks a subroutine before it records the call.
        std::vector<int> numbers(used.size(), -1);
        int next = 0;
        for (std::size_t i = 0; i < used.size(); ++i)
            if (used[i])
                numbers[i] = next++;
        return std::pair{numbers, next};
    };
    std::vector<int> globalNumbers;
    int globalCount = 0;
    std::tie(globalNumbers, globalCount) = renumbered(closure.global);
    std::vector<std::vector<int>> localNumbers;
    std::vector<int> localCounts;
    for (const std::vector<bool>& used : closure.local) {
        auto [numbers, count] = renumbered(used);
        localNumbers.push_back(std::move(numbers));
        localCounts.push_back(count);
    }
    // A charstring with its calls naming the subroutines by their new numbers.
    const auto rewritten = [&](QByteArrayView charString) {
        const auto found = charString.isEmpty() ? closure.calls.end()
                                                : closure.calls.find({charString.data(), charString.size()});
        if (found == closure.calls.end())
            return charString.toByteArray();
        QByteArray out;
        qsizetype copied = 0;
        // Copies up to the old number, puts the new one in its place and goes on after the old;
        // their lengths may differ.
        for (const auto& [start, call] : found->second) {
            out += charString.sliced(copied, start - copied);
            const bool global = call.privateIndex < 0;
            const int number = global ? globalNumbers[std::size_t(call.subr)]
                                      : localNumbers[std::size_t(call.privateIndex)][std::size_t(call.subr)];
            const int count = global ? globalCount : localCounts[std::size_t(call.privateIndex)];
            // The bias follows the new count. Of 2000 subroutines, number 1500 was called as 1500
            // - 1131 = 369; as number 40 of 300 kept it is called as 40 - 107 = -67.
            out += charStringNumber(number - subrBias(std::size_t(count)));
            copied = call.end;
        }
        out += charString.sliced(copied);
        return out;
    };
    const auto keptSubrs = [&](const std::vector<QByteArrayView>& subrs, const std::vector<bool>& used) {
        std::vector<QByteArray> items;
        // Keeps the order renumbered() counted in, so that an item's place in the INDEX is its new
        // number.
        for (std::size_t i = 0; i < subrs.size(); ++i)
            if (used[i])
                items.push_back(rewritten(subrs[i]));
        return indexOf(items);
    };

    std::vector<QByteArray> charStrings;
    QByteArray charset(1, '\0');  // format 0: an id for each glyph but the first
    QByteArray fdSelect(1, '\0'); // format 0: a font dict for each glyph
    for (const std::uint16_t glyph : order) {
        // An unused glyph becomes a lone endchar, which draws nothing but holds its number.
        charStrings.push_back(kept[glyph] ? rewritten(charStrings_[glyph]) : QByteArray(1, char(14)));
        if (glyph != 0)
            put16(charset, ids_[glyph]);
        if (cidKeyed())
            fdSelect += char(fdOf_[glyph]);
    }
    const QByteArray globalSubrs = keptSubrs(globalSubrs_, closure.global);
    const QByteArray charStringIndex = indexOf(charStrings);

    // Each private DICT, its subroutines after it.
    std::vector<std::pair<QByteArray, QByteArray>> privates;
    for (std::size_t p = 0; p < privates_.size(); ++p) {
        QByteArray dict = dictWithout(privates_[p].dict, {19});
        QByteArray subrs;
        if (localCounts[p] > 0) {
            // The entry takes six bytes, five for the number and one for the operator. A DICT of
            // 20 bytes grows to 26, and the subroutines start at 26.
            putDictInteger(dict, dict.size() + 6); // the subroutines follow this entry
            putOperator(dict, 19);
            subrs = keptSubrs(privates_[p].subrs, closure.local[p]);
        }
        privates.emplace_back(dict, subrs);
    }
    const auto privateEntry = [&](QByteArray& dict, std::size_t p, qsizetype at) {
        putDictInteger(dict, privates[p].first.size());
        putDictInteger(dict, at);
        putOperator(dict, 18);
    };
    // Charsets 0 to 2 are predefined and have no table, so topDict() passes their number on
    // instead of an offset and leaves out 0, the default.
    const bool ownCharset = cidKeyed() || charsetOperand_ > 2;
    if (!ownCharset)
        charset.clear();

    struct Offsets {
        qsizetype charset = 0, fdSelect = 0, charStrings = 0, fdArray = 0, privates = 0;
    };
    // The top DICT and the font dicts of CID-keyed one, at the offsets given.
    const auto topDict = [&](const Offsets& offsets) {
        // Besides the entries written anew below, this drops the encoding (16) and the unique ids
        // (13, 14, 1235), which identify the whole font and not a subset.
        QByteArray dict = dictWithout(top_, {13, 14, 15, 16, 17, 18, 1235, 1236, 1237});
        if (ownCharset || charsetOperand_ != 0) {
            putDictInteger(dict, ownCharset ? offsets.charset : charsetOperand_);
            putOperator(dict, 15);
        }
        putDictInteger(dict, offsets.charStrings);
        putOperator(dict, 17);
        if (cidKeyed()) {
            putDictInteger(dict, offsets.fdArray);
            putOperator(dict, 1236);
            putDictInteger(dict, offsets.fdSelect);
            putOperator(dict, 1237);
        } else {
            privateEntry(dict, 0, offsets.privates);
        }
        return indexOf({dict});
    };
    const auto fdArray = [&](const Offsets& offsets) {
        std::vector<QByteArray> dicts;
        // Follows the order of the last loop of subset(): a private DICT, its subroutines, then
        // the next private DICT.
        qsizetype at = offsets.privates;
        for (std::size_t p = 0; p < fontDicts_.size(); ++p) {
            QByteArray dict = dictWithout(fontDicts_[p], {18});
            privateEntry(dict, p, at);
            at += privates[p].first.size() + privates[p].second.size();
            dicts.push_back(dict);
        }
        return cidKeyed() ? indexOf(dicts) : QByteArray();
    };
    Offsets offsets;
    // The offsets are still zero here, but the top DICT's size is already final, because an offset
    // takes five bytes whatever its value. These sums must follow the order in which the parts are
    // written below.
    offsets.charset =
        header_.size() + names_.size() + topDict(offsets).size() + strings_.size() + globalSubrs.size();
    offsets.fdSelect = offsets.charset + charset.size();
    offsets.charStrings = offsets.fdSelect + (cidKeyed() ? fdSelect.size() : 0);
    offsets.fdArray = offsets.charStrings + charStringIndex.size();
    offsets.privates = offsets.fdArray + fdArray(offsets).size();

    QByteArray out;
    out += char(header_[0]);
    out += char(header_[1]);
    // Written as 4 even if the source's header was longer, since header_ was cut to four bytes and
    // the offsets count on that.
    out += char(4); // the header's size
    out += char(4); // the size of an offset
    out += names_;
    out += topDict(offsets);
    out += strings_;
    out += globalSubrs;
    out += charset;
    if (cidKeyed())
        out += fdSelect;
    out += charStringIndex;
    out += fdArray(offsets);
    for (const auto& [dict, subrs] : privates)
        out += dict + subrs;
    return out;
}

} // namespace velmora::report

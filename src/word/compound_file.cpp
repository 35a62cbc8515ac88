/*
 * Reads the directory of a compound file and the leading bytes of its root streams. load checks
 * the header, gathers the sector table, then follows chains through it for the directory and the
 * mini sector table, and lastly lists the root's children; no chain can be followed until
 * sectorSize_ and fat_ are set. Lookups go through rootStream, and streamStart picks the table and
 * sector size by the stream's size. The object keeps only a view of the bytes, so the caller must
 * keep them alive while it is used.
 */
#include "word/compound_file.h"

#include "picture/little_endian.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace velmora {

namespace {

constexpr std::string_view kMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kEntryBytes = 128;
constexpr std::size_t kMiniSectorBytes = 64;
constexpr int kStreamEntry = 2;
constexpr int kRootEntry = 5;

char16_t upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

bool sameName(const std::u16string& name, std::string_view ascii)
{
    return name.size() == ascii.size() &&
           std::equal(name.begin(), name.end(), ascii.begin(),
                      [](char16_t a, char b) { return upper(a) == upper(static_cast<unsigned char>(b)); });
}

// Walks a sector chain, `sectorAt` giving each sector's bytes, until `count`
// bytes are gathered or the chain ends. A chain that leaves the table,
// loops or runs into a missing sector is broken.
template <class SectorAt>
std::optional<std::string> walkChain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                     std::size_t count, SectorAt sectorAt)
{
    std::string out;
    std::uint32_t index = start;
    for (std::size_t steps = 0; out.size() < count && index != kEndOfChain; ++steps) {
        // A chain without a loop visits each table entry at most once, so more steps than entries
        // prove a loop.
        if (index >= table.size() || steps > table.size())
            return std::nullopt;
        const std::string_view sector = sectorAt(index);
        if (sector.empty())
            return std::nullopt;
        out.append(sector.substr(0, count - out.size()));
        index = table[index];
    }
    return out;
}

} // namespace

std::optional<CompoundFile> CompoundFile::read(std::string_view bytes)
{
    CompoundFile file(bytes);
    if (!file.load())
        return std::nullopt;
    // Returning moves the file, and a moved vector keeps its elements in place, so the pointers in
    // rootChildren_ stay valid.
    return file;
}

std::string_view CompoundFile::sector(std::uint32_t index) const
{
    // The header takes the place of one sector, so with 512-byte sectors sector 0 starts at 512
    // and sector 2 at 1536. The sum is done in 64 bits so that a huge index cannot wrap round; the
    // file's last sector may come back short.
    const std::uint64_t offset = (std::uint64_t(index) + 1) * sectorSize_;
    if (offset >= bytes_.size())
        return {};
    return bytes_.substr(offset, sectorSize_);
}

bool CompoundFile::load()
{
    if (bytes_.size() < 512 || !bytes_.starts_with(kMagic))
        return false;
    const unsigned sectorShift = readLe16(bytes_, 0x1E);
    // Shifts of 9 and 12 mean sectors of 512 and 4096 bytes; the 6 means mini sectors of 64, which
    // kMiniSectorBytes takes for granted.
    if ((sectorShift != 9 && sectorShift != 12) || readLe16(bytes_, 0x20) != 6)
        return false;
    sectorSize_ = std::size_t(1) << sectorShift;
    miniCutoff_ = readLe32(bytes_, 0x38);
    const std::size_t sectors = bytes_.size() / sectorSize_;
    const std::size_t perSector = sectorSize_ / 4;

    // The sector table lies in the sectors the header and the DIFAT chain list.
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i)
        fatSectors.push_back(readLe32(bytes_, 0x4C + 4 * i));
    std::uint32_t difat = readLe32(bytes_, 0x44);
    for (std::size_t steps = 0; difat != kEndOfChain && difat != kFreeSector; ++steps) {
        const std::string_view block = sector(difat);
        if (block.size() < sectorSize_ || steps > sectors)
            return false;
        // The last 4 bytes of a block link to the next one, so a 512-byte block lists 127 table
        // sectors, not 128.
        for (std::size_t i = 0; i + 1 < perSector; ++i)
            fatSectors.push_back(readLe32(block, 4 * i));
        difat = readLe32(block, sectorSize_ - 4);
    }
    // The header's count cuts off unused slots; the minimum keeps a larger count from padding the
    // list with zeros, which would name sector 0.
    fatSectors.resize(std::min<std::size_t>(fatSectors.size(), readLe32(bytes_, 0x2C)));
    for (std::uint32_t index : fatSectors) {
        const std::string_view block = sector(index);
        if (block.size() < sectorSize_ || fat_.size() > sectors)
            return false;
        for (std::size_t i = 0; i < perSector; ++i)
            fat_.push_back(readLe32(block, 4 * i));
    }

    const std::optional<std::string> directory =
        walkChain(fat_, readLe32(bytes_, 0x30), bytes_.size(), [this](std::uint32_t i) { return sector(i); });
    if (!directory || directory->size() < kEntryBytes)
        return false;
    for (std::size_t offset = 0; offset + kEntryBytes <= directory->size(); offset += kEntryBytes) {
        const std::string_view raw = std::string_view(*directory).substr(offset, kEntryBytes);
        Entry entry;
        // The length is in bytes and includes the closing NUL, which the loop skips: 10 bytes give
        // a name of 4 characters. The cap of 64 keeps the loop inside the name field.
        const std::size_t nameBytes = std::min<std::size_t>(readLe16(raw, 0x40), 64);
        for (std::size_t i = 0; i + 1 < nameBytes; i += 2)
            if (const char16_t c = readLe16(raw, i))
                entry.name += c;
        entry.type = static_cast<unsigned char>(raw[0x42]);
        entry.left = readLe32(raw, 0x44);
        entry.right = readLe32(raw, 0x48);
        entry.child = readLe32(raw, 0x4C);
        entry.start = readLe32(raw, 0x74);
        entry.size = readLe32(raw, 0x78) | (sectorShift == 12 ? std::uint64_t(readLe32(raw, 0x7C)) << 32 : 0);
        entries_.push_back(std::move(entry));
    }
    if (entries_.front().type != kRootEntry)
        return false;

    const std::optional<std::string> miniFat =
        walkChain(fat_, readLe32(bytes_, 0x3C), std::size_t(readLe32(bytes_, 0x40)) * sectorSize_,
                  [this](std::uint32_t i) { return sector(i); });
    // A broken chain here is no failure: the names stay readable, and only small streams lack a
    // table to follow.
    if (miniFat)
        for (std::size_t i = 0; i + 4 <= miniFat->size(); i += 4)
            miniFat_.push_back(readLe32(*miniFat, i));

    // The root's children form a tree through their left and right siblings.
    std::vector<std::uint32_t> pending{entries_.front().child};
    std::set<std::uint32_t> seen;
    while (!pending.empty()) {
        const std::uint32_t index = pending.back();
        pending.pop_back();
        // The set makes a tree that links back to itself end. An entry's own child is not
        // followed, so streams inside storages are left out.
        if (index == kNoStream || index >= entries_.size() || !seen.insert(index).second)
            continue;
        rootChildren_.push_back(&entries_[index]);
        pending.push_back(entries_[index].left);
        pending.push_back(entries_[index].right);
    }
    return true;
}

const CompoundFile::Entry* CompoundFile::rootStream(std::string_view name) const
{
    for (const Entry* entry : rootChildren_)
        if (entry->type == kStreamEntry && sameName(entry->name, name))
            return entry;
    return nullptr;
}

bool CompoundFile::hasStream(std::string_view name) const
{
    return rootStream(name) != nullptr;
}

std::optional<std::string> CompoundFile::streamStart(std::string_view name, std::size_t count) const
{
    const Entry* entry = rootStream(name);
    if (!entry)
        return std::nullopt;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, entry->size));
    if (entry->size >= miniCutoff_)
        return walkChain(fat_, entry->start, count, [this](std::uint32_t i) { return sector(i); });
    // Small streams live in the mini stream, which the root entry's chain holds.
    const Entry& root = entries_.front();
    // The mini stream is gathered up to its whole length, since mini sectors may lie anywhere in
    // it; the file's size caps an overlarge root size.
    const std::optional<std::string> miniStream = walkChain(
        fat_, root.start, static_cast<std::size_t>(std::min<std::uint64_t>(root.size, bytes_.size())),
        [this](std::uint32_t i) { return sector(i); });
    if (!miniStream)
        return std::nullopt;
    // No header precedes mini sectors: index 3 starts at byte 192.
    return walkChain(miniFat_, entry->start, count, [&](std::uint32_t i) {
        const std::size_t offset = std::size_t(i) * kMiniSectorBytes;
        return offset < miniStream->size() ? std::string_view(*miniStream).substr(offset, kMiniSectorBytes)
                                           : std::string_view();
    });
}

} // namespace velmora

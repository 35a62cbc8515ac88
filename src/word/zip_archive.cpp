/*
 * Turns the bytes of a zip archive into named entries and back. Reading starts at the end: the end
 * record locates the directory, and each directory header becomes an EntryRecord that leads to the
 * entry's local header and data, which are unpacked under a cap and compared with the declared
 * size and crc. Writing runs forward: ZipWriter sends each entry's header and data to its sink
 * while collecting directory headers, which finish() sends last. Its running byte count supplies
 * the offsets, so it must match what was sent. Packed bytes kept by a read can be copied by a
 * later write.
 */
#include "word/zip_archive.h"

#include "base/error.h"
#include "files/atomic_save.h"
#include "files/capped_file.h"
#include "files/file_path.h"

#include <zlib.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

// The package layer reads and writes zip archives itself over zlib's raw
// deflate: a .docx needs only stored and deflated entries, and a zip
// library brings encryption and three more codecs that no document uses.

namespace velmora {

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw Error(what);
}

// Being [[noreturn]], this can end a function that returns a value, as it does in findDirectory.
[[noreturn]] void notAnArchive(const std::string& why)
{
    fail("文件不是有效的文档包（" + why + "）");
}

std::string tooLarge(const std::string& name)
{
    return "文档包中的条目“" + name + "”超过允许的大小";
}

// Signatures are compared as little-endian numbers, so 0x04034b50 stands in the file as the bytes
// 50 4b 03 04.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64EndOfDirectory = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncryptedFlag = 1u << 0;
constexpr std::uint16_t kUtf8NameFlag = 1u << 11;
// Marks a 32-bit field whose true value stands in a zip64 record. The writer makes no zip64
// records, so it refuses sizes and offsets that reach this value.
constexpr std::uint32_t kUnknown32 = 0xffffffffu;

/// Little-endian fields at offsets within the archive's bytes; a field
/// beyond the end makes the archive invalid, never a read past it.
class ArchiveBytes {
public:
    // Keeps only a view: the bytes must outlive this object and the spans it hands out.
    explicit ArchiveBytes(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    // Subtracts instead of adding, because offsets and lengths come from the file and their sum
    // could wrap. In 100 bytes, offset 10 with length 2^64 - 5 would sum to 5 and seem to fit;
    // compared with 100 - 10 = 90 it is refused.
    bool holds(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    std::uint64_t field(std::uint64_t offset, int width) const
    {
        if (!holds(offset, std::uint64_t(width)))
            notAnArchive("记录超出了文件末尾");
        std::uint64_t value = 0;
        // Goes from the last byte to the first, so the byte at `offset` ends up lowest: 50 4b read
        // with width 2 gives 0x4b50.
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes_[offset + std::uint64_t(i)]);
        return value;
    }
    std::uint16_t u16(std::uint64_t offset) const { return std::uint16_t(field(offset, 2)); }
    std::uint32_t u32(std::uint64_t offset) const { return std::uint32_t(field(offset, 4)); }
    std::uint64_t u64(std::uint64_t offset) const { return field(offset, 8); }
    std::string_view span(std::uint64_t offset, std::uint64_t length) const
    {
        if (!holds(offset, length))
            notAnArchive("记录超出了文件末尾");
        return bytes_.substr(offset, length);
    }

private:
    std::string_view bytes_;
};

// Where the directory lies. findDirectory returns it only when offset and size fit within the
// file; the entry count is taken as declared, and the caller holds it against its limit.
struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The end-of-directory record is the last 22 bytes but for a comment of up
// to 64 KiB; a zip64 archive puts the true counts in a record before it.
Directory findDirectory(const ArchiveBytes& bytes)
{
    if (bytes.size() < 22)
        notAnArchive("文件太短");
    // The record can start no later than 22 bytes before the end, and no earlier than 0xffff bytes
    // before that. A file of 100 bytes is searched from offset 78 down to 0.
    const std::uint64_t last = bytes.size() - 22;
    const std::uint64_t first = last > 0xffff ? last - 0xffff : 0;
    // The test lowers `at` after comparing it, so the body sees `last` first and `first` last, and
    // the unsigned counter is not used below zero.
    for (std::uint64_t at = last + 1; at-- > first;) {
        // The signature alone could also occur inside a comment or an entry's data, so the record
        // and its comment must end exactly at the end of the file. The signature is tested first:
        // near the end of the file, u16(at + 20) is read only within a record of 22 bytes, which
        // fits.
        if (bytes.u32(at) != kEndOfDirectory || at + 22 + bytes.u16(at + 20) != bytes.size())
            continue;
        Directory directory{bytes.u16(at + 10), bytes.u32(at + 16), bytes.u32(at + 12)};
        const bool zip64 =
            directory.entries == 0xffff || directory.offset == kUnknown32 || directory.size == kUnknown32;
        // The zip64 locator is 20 bytes long and stands directly before the end record; its field
        // at 8 is the offset of the zip64 record. Without a locator the 32-bit values are kept,
        // and the check below decides whether they fit the file.
        if (zip64 && at >= 20 && bytes.u32(at - 20) == kZip64Locator) {
            const std::uint64_t record = bytes.u64(at - 20 + 8);
            if (bytes.u32(record) != kZip64EndOfDirectory)
                notAnArchive("zip64 目录结尾记录已损坏");
            directory = {bytes.u64(record + 32), bytes.u64(record + 48), bytes.u64(record + 40)};
        }
        if (!bytes.holds(directory.offset, directory.size))
            notAnArchive("目录超出了文件末尾");
        return directory;
    }
    notAnArchive("找不到目录结尾记录");
}

// One directory header, decoded. Sizes and offset are 64 bits wide so that readZip64Sizes can
// replace them in place.
struct EntryRecord {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
};

// Sizes and the offset that do not fit 32 bits stand in the zip64 extra
// field, in this order, only where the header holds 0xffffffff.
void readZip64Sizes(std::string_view extra, EntryRecord& entry)
{
    const ArchiveBytes fields(extra);
    for (std::uint64_t at = 0; at + 4 <= fields.size();) {
        const std::uint16_t id = fields.u16(at);
        const std::uint16_t length = fields.u16(at + 2);
        if (id == kZip64Extra) {
            std::uint64_t value = at + 4;
            // A slot takes 8 bytes only if it holds the marker. With size and localOffset marked
            // but compressedSize known, the first 8 bytes go to size and the next 8 to
            // localOffset. A field too short for a slot leaves the marker in it.
            for (std::uint64_t* slot : {&entry.size, &entry.compressedSize, &entry.localOffset})
                if (*slot == kUnknown32 && value + 8 <= at + 4 + length) {
                    *slot = fields.u64(value);
                    value += 8;
                }
            return;
        }
        at += 4 + std::uint64_t(length);
    }
}

// Reads the header at `at` and moves `at` to the next one, so calls must follow directory order. A
// header has 46 fixed bytes before its name: with the name "word/document.xml" (17 bytes) and no
// extra field or comment, `at` grows by 63.
EntryRecord readCentralHeader(const ArchiveBytes& bytes, std::uint64_t& at)
{
    if (bytes.u32(at) != kCentralHeader)
        fail("文档包的目录已损坏");
    EntryRecord entry;
    entry.flags = bytes.u16(at + 8);
    entry.method = bytes.u16(at + 10);
    entry.crc = bytes.u32(at + 16);
    entry.compressedSize = bytes.u32(at + 20);
    entry.size = bytes.u32(at + 24);
    const std::uint16_t nameLength = bytes.u16(at + 28);
    const std::uint16_t extraLength = bytes.u16(at + 30);
    const std::uint16_t commentLength = bytes.u16(at + 32);
    entry.localOffset = bytes.u32(at + 42);
    entry.name = std::string(bytes.span(at + 46, nameLength));
    readZip64Sizes(bytes.span(at + 46 + nameLength, extraLength), entry);
    at += 46 + std::uint64_t(nameLength) + extraLength + commentLength;
    return entry;
}

std::string_view compressedData(const ArchiveBytes& bytes, const EntryRecord& entry)
{
    const std::uint64_t at = entry.localOffset;
    if (bytes.u32(at) != kLocalHeader)
        fail("文档包中的条目“" + entry.name + "”已损坏：找不到它的文件头");
    // The local header has 30 fixed bytes, then its own name and extra field. Their lengths are
    // read here again because the local extra field may differ in length from the directory's. The
    // compressed size comes from the directory.
    const std::uint64_t start = at + 30 + bytes.u16(at + 26) + bytes.u16(at + 28);
    if (!bytes.holds(start, entry.compressedSize))
        fail("文档包中的条目“" + entry.name + "”已损坏：数据超出了文件末尾");
    return bytes.span(start, entry.compressedSize);
}

// One inflate stream for every entry of an archive, reset between them:
// starting a stream allocates and clears its state and window, which costs
// more than inflating a small part.
class Inflater {
public:
    Inflater() = default;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater()
    {
        // inflateEnd may only follow a successful inflateInit2, so a stream that was never started
        // is left alone.
        if (started_)
            inflateEnd(&stream_);
    }

    // Returns the whole data of one deflated entry or throws. The negative window bits select raw
    // deflate, which has no header or checksum of its own; readEntry checks the crc afterwards.
    std::string inflate(std::string_view data, const EntryRecord& entry, std::uint64_t cap)
    {
        if (!started_ && inflateInit2(&stream_, -MAX_WBITS) != Z_OK)
            fail("内存不足");
        if (started_ && inflateReset(&stream_) != Z_OK)
            fail("内存不足");
        started_ = true;
        std::string out;
        // The declared size is only a hint for the allocation, and `cap` bounds it in case the
        // directory claims far more.
        out.reserve(static_cast<std::size_t>(std::min(entry.size, cap)));
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream_.avail_in = static_cast<uInt>(data.size());
        char chunk[64 * 1024];
        int status = Z_OK;
        // Each round yields at most 64 KiB, and the cap is checked before appending, so `out` does
        // not grow past it. When the input ends early, zlib can make no progress and returns
        // Z_BUF_ERROR, which leaves the loop and fails the test below.
        while (status == Z_OK) {
            stream_.next_out = reinterpret_cast<Bytef*>(chunk);
            stream_.avail_out = sizeof chunk;
            status = ::inflate(&stream_, Z_NO_FLUSH);
            const std::size_t got = sizeof chunk - stream_.avail_out;
            if (out.size() + got > cap)
                fail(tooLarge(entry.name));
            out.append(chunk, got);
        }
        if (status != Z_STREAM_END)
            fail("文档包中的条目“" + entry.name + "”已损坏：压缩数据不完整");
        return out;
    }

private:
    z_stream stream_{};
    bool started_ = false;
};

// Unpacks one entry and accepts it only if both the length and the crc of the result match the
// directory. `cap` applies to stored data as well as to inflated data.
std::string readEntry(const ArchiveBytes& bytes, const EntryRecord& entry, std::uint64_t cap,
                      Inflater& inflater)
{
    if (entry.flags & kEncryptedFlag)
        fail("文档包中的条目“" + entry.name + "”已加密");
    const std::string_view data = compressedData(bytes, entry);
    std::string out;
    if (entry.method == kStored) {
        if (data.size() > cap)
            fail(tooLarge(entry.name));
        out = std::string(data);
    } else if (entry.method == kDeflated) {
        out = inflater.inflate(data, entry, cap);
    } else {
        fail("文档包中的条目“" + entry.name + "”使用了不支持的压缩方式");
    }
    const uLong crc = crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.data()), out.size());
    if (out.size() != entry.size || crc != entry.crc)
        fail("文档包中的条目“" + entry.name + "”已损坏：校验和不符");
    return out;
}

} // namespace

std::vector<ZipEntry> readZipArchive(const std::string& bytes, const ZipLimits& limits)
{
    std::vector<std::shared_ptr<const PackedEntry>> packed;
    // A limit of 0 packed bytes avoids keeping a second copy of the entries' data, and the list is
    // dropped on return.
    return readZipArchive(bytes, limits, packed, 0);
}

std::vector<ZipEntry> readZipArchive(const std::string& bytes, const ZipLimits& limits,
                                     std::vector<std::shared_ptr<const PackedEntry>>& packed,
                                     std::uint64_t maxPackedBytes)
{
    // Cleared first, then given one element for each returned entry, so that packed[i] belongs to
    // entries[i]. Skipped directories add to neither.
    packed.clear();
    if (bytes.size() > limits.maxFileBytes)
        fail("文档包超过允许的大小");
    const ArchiveBytes archive(bytes);
    const Directory directory = findDirectory(archive);
    if (directory.entries > limits.maxEntries)
        fail("文档包中的条目太多");

    std::vector<ZipEntry> entries;
    Inflater inflater;
    std::unordered_set<std::string> seen;
    std::uint64_t total = 0;
    std::uint64_t at = directory.offset;
    for (std::uint64_t i = 0; i < directory.entries; ++i) {
        EntryRecord record = readCentralHeader(archive, at);
        if (record.name.empty() || record.name.back() == '/')
            continue;
        if (record.size > limits.maxEntryBytes)
            fail(tooLarge(record.name));
        if (!seen.insert(record.name).second)
            fail("文档包中的条目“" + record.name + "”出现了两次");
        // Cannot wrap below zero: an entry is read only if its declared size fits in `left`, and
        // readEntry requires the data to have that size. With a total limit of 64 MiB and 60 MiB
        // read, the next entry may have 4 MiB.
        const std::uint64_t left = limits.maxTotalBytes - total;
        if (record.size > left)
            fail("文档包中的条目合计超过允许的大小");
        std::string data = readEntry(archive, record, std::min(limits.maxEntryBytes, left), inflater);
        total += data.size();
        // The packed bytes are copied, so they stay valid after the archive's bytes are gone. This
        // must come before the name is moved out of `record`, since compressedData uses it in its
        // error messages.
        packed.push_back(record.compressedSize > maxPackedBytes
                             ? nullptr
                             : std::make_shared<const PackedEntry>(
                                   PackedEntry{record.method == kDeflated, record.crc, record.size,
                                               std::string(compressedData(archive, record))}));
        entries.push_back({std::move(record.name), std::move(data)});
    }
    return entries;
}

std::vector<ZipEntry> readZipArchive(const QString& path, const ZipLimits& limits)
{
    return readZipArchive(readFileBytes(path, limits.maxFileBytes), limits);
}

namespace {

// The match is case-sensitive. A picture under another ending goes through the deflater, and is
// still stored if that does not shrink it.
bool isCompressedPicture(std::string_view name)
{
    return name.ends_with(".jpeg") || name.ends_with(".jpg") || name.ends_with(".png");
}

// Appends the lowest `width` bytes, lowest first: 0x4b50 with width 2 gives 50 4b. Higher bytes
// are dropped, so the value has to fit beforehand.
void put(std::string& out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The fastest deflate: XML parts shrink nearly as far as at the default
// level in a fraction of the time. Empty when deflating would not shrink.
std::string deflateNow(const std::string& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail("内存不足");
    // deflateBound gives room for the worst case, so a single Z_FINISH call can complete the
    // stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        fail("无法生成文档包");
    // A result of equal length counts as no gain. Empty data also ends here, since even an empty
    // deflate stream takes some bytes.
    return out.size() < data.size() ? out : std::string();
}

// The small parts of every document made from one template (styles,
// settings, relationships) are the same bytes each time: deflated once and
// kept, as deflate gives the same bytes for the same input. Starting a
// deflate clears tables larger than such a part, which cost more than the
// part itself. The main part, different in every document, is larger than
// what is kept.
constexpr std::size_t kKeptPartBytes = 16 * 1024;
// The store stops taking parts at this number and drops none, which bounds the kept part bytes to
// 64 × 16 KiB = 1 MiB, plus their deflated forms.
constexpr std::size_t kKeptParts = 64;

struct DeflatedParts {
    std::mutex mutex;
    std::unordered_map<std::string, std::string> packed; // part bytes -> deflated
};

// Looks up by the part's full bytes, so a hit cannot belong to different data. An empty result,
// meaning "store it", is kept like the others.
std::string deflated(const std::string& data)
{
    if (data.size() > kKeptPartBytes)
        return deflateNow(data);
    static DeflatedParts kept;
    {
        const std::lock_guard lock(kept.mutex);
        if (const auto found = kept.packed.find(data); found != kept.packed.end())
            return found->second;
    }
    // Runs without the lock, so other threads need not wait for it. Two threads may deflate the
    // same part at once; emplace then leaves the first result in place, and both are equal.
    std::string packed = deflateNow(data);
    const std::lock_guard lock(kept.mutex);
    if (kept.packed.size() < kKeptParts)
        kept.packed.emplace(data, packed);
    return packed;
}

} // namespace

// Every entry carries the zip epoch (1980-01-01 00:00) as its time, so that
// the same parts always give the same bytes.
constexpr std::uint16_t kTime = 0;
// Years since 1980 start at bit 9, the month at bit 5 and the day at bit 0. Month and day count
// from 1, so the epoch is 33, not 0.
constexpr std::uint16_t kDate = (0 << 9) | (1 << 5) | 1;

ZipWriter::ZipWriter(Write write) : write_(std::move(write)) {}

// Sends the local header and collects the directory header. The caller must then send exactly
// `packedSize` bytes and add them to written_.
void ZipWriter::addHeaders(const std::string& name, bool stored, std::uint32_t crc, std::uint64_t packedSize,
                           std::uint64_t size)
{
    if (size > kUnknown32 - 1 || packedSize > kUnknown32 - 1 || written_ > kUnknown32 - 1)
        fail("无法将“" + name + "”加入文档包");
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Both headers hold these 26 bytes in the same order; the local one puts 4 bytes before them,
    // the directory one 6.
    std::string common;
    put(common, 20, 2); // version needed: deflate
    put(common, ascii ? 0 : kUtf8NameFlag, 2);
    put(common, stored ? kStored : kDeflated, 2);
    put(common, kTime, 2);
    put(common, kDate, 2);
    put(common, crc, 4);
    put(common, packedSize, 4);
    put(common, size, 4);
    put(common, name.size(), 2);
    put(common, 0, 2); // extra field

    put(directory_, kCentralHeader, 4);
    put(directory_, 20, 2); // made by: MS-DOS, zip 2.0
    directory_ += common;
    put(directory_, 0, 2); // comment
    put(directory_, 0, 2); // disk
    put(directory_, 0, 2); // internal attributes
    put(directory_, 0, 4); // external attributes
    // The offset of this entry's local header, so it has to be taken before written_ grows. After
    // a first entry with a 17-byte name and 100 packed bytes, the second is at 30 + 17 + 100 =
    // 147.
    put(directory_, written_, 4);
    directory_ += name;
    ++entries_;

    std::string local;
    put(local, kLocalHeader, 4);
    local += common;
    local += name;
    write_(local);
    written_ += local.size();
}

void ZipWriter::add(const ZipEntry& entry, const PackedEntry* asRead)
{
    const auto crc = std::uint32_t(crc32_z(
        crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(entry.data.data()), entry.data.size()));
    // Crc and size are computed from the data as it is now, so an entry changed since it was read
    // normally fails this test and is packed afresh.
    if (asRead && asRead->crc == crc && asRead->size == entry.data.size()) {
        addHeaders(entry.name, !asRead->deflated, crc, asRead->bytes.size(), entry.data.size());
        write_(asRead->bytes);
        written_ += asRead->bytes.size();
        return;
    }
    const std::string packed = isCompressedPicture(entry.name) ? std::string() : deflated(entry.data);
    const bool stored = packed.empty();
    const std::string& data = stored ? entry.data : packed;
    addHeaders(entry.name, stored, crc, data.size(), entry.data.size());
    write_(data);
    written_ += data.size();
}

// The header precedes the data, so crc and sizes must be known before writing. `writePacked` has
// to write exactly `packedSize` bytes, or the offsets recorded afterwards are off.
void ZipWriter::addDeflated(const std::string& name, const DeflatedPiece& sums, std::uint64_t packedSize,
                            const std::function<void(const Write&)>& writePacked)
{
    addHeaders(name, false, sums.crc, packedSize, sums.size);
    writePacked(write_);
    written_ += packedSize;
}

// Call once, after the last entry. At this point written_ is the offset at which the directory
// begins. The count stops at 0xfffe because 0xffff is the zip64 marker.
void ZipWriter::finish()
{
    if (entries_ > 0xfffe || written_ > kUnknown32 - 1)
        fail("无法生成文档包");
    std::string end = directory_;
    put(end, kEndOfDirectory, 4);
    put(end, 0, 2);
    put(end, 0, 2);
    put(end, entries_, 2);
    put(end, entries_, 2);
    put(end, directory_.size(), 4);
    put(end, written_, 4);
    put(end, 0, 2);
    write_(end);
}

std::string buildZipArchive(const std::vector<ZipEntry>& entries)
{
    std::string archive;
    ZipWriter zip([&archive](std::string_view bytes) { archive += bytes; });
    for (const ZipEntry& entry : entries)
        zip.add(entry);
    zip.finish();
    return archive;
}

// Each piece has its own stream and so refers to no earlier data, which lets pieces be made in
// parallel. `last` must be true for the final piece only: a finished piece ends the deflate
// stream.
DeflatedPiece deflatePiece(std::string_view data, bool last)
{
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail("内存不足");
    DeflatedPiece piece;
    // deflateBound() leaves no room for the empty block of a sync flush.
    piece.bytes.resize(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(piece.bytes.data());
    stream.avail_out = static_cast<uInt>(piece.bytes.size());
    const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A sync flush reports Z_OK even when it ran out of room; only unused output space shows that
    // it was completed.
    const bool whole =
        last ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    piece.bytes.resize(stream.total_out);
    deflateEnd(&stream);
    if (!whole)
        fail("无法生成文档包");
    piece.crc = std::uint32_t(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
    piece.size = data.size();
    return piece;
}

// The order matters: `next` must directly follow the data already summed. A default DeflatedPiece
// (crc 0, size 0) is a valid start, and `sums.bytes` is left as it is.
void addPieceSums(DeflatedPiece& sums, const DeflatedPiece& next)
{
    sums.crc = std::uint32_t(crc32_combine(sums.crc, next.crc, static_cast<z_off_t>(next.size)));
    sums.size += next.size;
}

std::string readFileBytes(const QString& path, std::uint64_t maxBytes)
{
    // TooLarge is tested before ok() so that it gets its own message instead of the general read
    // error.
    const CappedRead read = readFileCapped(path, static_cast<qint64>(maxBytes));
    if (read.status == CappedRead::Status::TooLarge)
        fail("文件“" + displayPath(path).toStdString() + "”超过允许的大小");
    if (!read.ok())
        fail("无法读取文件“" + displayPath(path).toStdString() + "”：" + read.errorString.toStdString());
    return read.bytes.toStdString();
}

void writeFileBytes(const QString& path, const std::string& bytes)
{
    // The length is passed explicitly because zip data contains zero bytes.
    saveGeneratedFile({path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))});
}

} // namespace velmora

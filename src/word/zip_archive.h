#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// Caps on what one archive may make us read. Every entry is checked twice:
/// by the size its directory declares and by the bytes it actually inflates
/// to, so a zip bomb is refused without a large allocation.
/// The defaults keep a hostile package's memory under 200 MB: a form's
/// document with its photo is a few megabytes.
struct ZipLimits {
    std::uint64_t maxFileBytes = 64ull << 20;  ///< the archive file itself
    std::uint64_t maxEntryBytes = 32ull << 20; ///< one entry, uncompressed
    std::uint64_t maxTotalBytes = 64ull << 20; ///< all entries together
    std::size_t maxEntries = 10000;
};

struct ZipEntry {
    std::string name; ///< as stored, '/' separated, no leading '/'
    std::string data;
};

/// An entry as an archive holds it: its bytes, deflated or stored, and the
/// crc and size of its data. An entry written again unchanged is copied as
/// it stands rather than deflated anew.
struct PackedEntry {
    bool deflated = false;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::string bytes;
};

/// Reads every file entry of the archive (directories are skipped).
/// Throws velmora::Error for a file that is no zip archive, a damaged one,
/// or one that passes a limit.
std::vector<ZipEntry> readZipArchive(const QString& path, const ZipLimits& limits = {});
std::vector<ZipEntry> readZipArchive(const std::string& bytes, const ZipLimits& limits = {});

/// Reads the archive as above; `packed` gets, entry by entry, the packed
/// form of each entry of at most `maxPackedBytes` packed bytes (nullptr for
/// a larger one).
std::vector<ZipEntry> readZipArchive(const std::string& bytes, const ZipLimits& limits,
                                     std::vector<std::shared_ptr<const PackedEntry>>& packed,
                                     std::uint64_t maxPackedBytes);

/// The archive of the entries, deflated, in the order given.
std::string buildZipArchive(const std::vector<ZipEntry>& entries);

/// A piece of an entry's data deflated on its own, on any thread: raw
/// deflate ending on a byte boundary (a sync flush), or finished when it is
/// the entry's last piece, so that the pieces of an entry written one after
/// the other are one deflate stream.
struct DeflatedPiece {
    std::string bytes;      ///< deflated
    std::uint32_t crc = 0;  ///< of the data
    std::uint64_t size = 0; ///< of the data
};

DeflatedPiece deflatePiece(std::string_view data, bool last);

/// The crc and size of the data of `sums` followed by that of `next`.
void addPieceSums(DeflatedPiece& sums, const DeflatedPiece& next);

/// Writes a zip archive entry by entry through `write`, as buildZipArchive
/// builds it, without holding it whole. Throws velmora::Error.
class ZipWriter {
public:
    using Write = std::function<void(std::string_view)>;
    explicit ZipWriter(Write write);

    /// An entry, deflated here; or copied as `asRead` holds it when that is
    /// the packed form of the entry's data (the same crc and size).
    void add(const ZipEntry& entry, const PackedEntry* asRead = nullptr);
    /// A deflated entry whose data is `sums` (crc and size) and whose
    /// `packedSize` deflated bytes `writePacked` writes through the writer.
    void addDeflated(const std::string& name, const DeflatedPiece& sums, std::uint64_t packedSize,
                     const std::function<void(const Write&)>& writePacked);
    /// Writes the directory.
    void finish();

private:
    void addHeaders(const std::string& name, bool stored, std::uint32_t crc, std::uint64_t packedSize,
                    std::uint64_t size);

    Write write_;
    std::uint64_t written_ = 0;
    std::string directory_;
    std::size_t entries_ = 0;
};

/// Reads a whole file of at most `maxBytes` bytes; throws velmora::Error.
std::string readFileBytes(const QString& path, std::uint64_t maxBytes);

/// Writes a file made afresh (a document, a package) atomically, as
/// saveGeneratedFile does: a failed write leaves any former file whole.
/// Throws velmora::Error.
void writeFileBytes(const QString& path, const std::string& bytes);

} // namespace velmora

#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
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

/// Reads every file entry of the archive (directories are skipped).
/// Throws velmora::Error for a file that is no zip archive, a damaged one,
/// or one that passes a limit.
std::vector<ZipEntry> readZipArchive(const QString& path, const ZipLimits& limits = {});
std::vector<ZipEntry> readZipArchive(const std::string& bytes, const ZipLimits& limits = {});

/// The archive of the entries, deflated, in the order given.
std::string buildZipArchive(const std::vector<ZipEntry>& entries);

/// Reads a whole file of at most `maxBytes` bytes; throws velmora::Error.
std::string readFileBytes(const QString& path, std::uint64_t maxBytes);

/// Writes a file atomically: a failed write leaves any former file whole.
/// Throws velmora::Error.
void writeFileBytes(const QString& path, const std::string& bytes);

} // namespace velmora

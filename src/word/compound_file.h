#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// The directory of a compound file (the container of Word 97, Excel and
/// PowerPoint files and of encrypted Office packages), read from its header,
/// its sector table and its directory chain, never by searching its bytes.
class CompoundFile {
public:
    /// Reads the directory; nothing when the bytes hold no readable one.
    static std::optional<CompoundFile> read(std::string_view bytes);

    /// Whether the root storage holds a stream of this name (ASCII, compared
    /// without regard to letter case as the format does).
    bool hasStream(std::string_view name) const;

    /// The first `count` bytes of a stream of the root storage, or fewer
    /// when it is shorter; nothing when there is no such stream or its chain
    /// is broken.
    std::optional<std::string> streamStart(std::string_view name, std::size_t count) const;

private:
    struct Entry {
        std::u16string name;
        int type = 0;
        std::uint32_t left = 0, right = 0, child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    explicit CompoundFile(std::string_view bytes) : bytes_(bytes) {}
    bool load();
    std::optional<std::string> chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                     std::size_t sectorSize, std::size_t count, bool mini) const;
    std::string_view sector(std::uint32_t index) const;
    const Entry* rootStream(std::string_view name) const;

    std::string_view bytes_;
    std::size_t sectorSize_ = 512;
    std::size_t miniCutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::vector<Entry> entries_;
    std::vector<const Entry*> rootChildren_;
};

} // namespace velmora

#include "word/zip_archive.h"

#include "base/error.h"
#include "files/atomic_save.h"
#include "files/capped_file.h"
#include "files/file_path.h"

#include <zip.h>

#include <memory>
#include <unordered_set>

namespace velmora {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryPtr = std::unique_ptr<zip_file_t, FileCloser>;

[[noreturn]] void fail(const std::string& what)
{
    throw Error(what);
}

std::string tooLarge(const std::string& name)
{
    return "文档包中的条目“" + name + "”超过允许的大小";
}

std::string readEntry(zip_t* archive, zip_uint64_t index, const std::string& name, std::uint64_t declared,
                      std::uint64_t cap)
{
    EntryPtr file(zip_fopen_index(archive, index, 0));
    if (!file)
        fail("无法读取文档包中的条目“" + name + "”：" + zip_strerror(archive));
    std::string data;
    data.reserve(static_cast<std::size_t>(declared));
    char chunk[64 * 1024];
    for (;;) {
        zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
        if (got < 0)
            fail("文档包中的条目“" + name + "”已损坏：" + zip_file_strerror(file.get()));
        if (got == 0)
            break;
        if (data.size() + static_cast<std::uint64_t>(got) > cap)
            fail(tooLarge(name));
        data.append(chunk, static_cast<std::size_t>(got));
    }
    return data;
}

} // namespace

std::vector<ZipEntry> readZipArchive(const std::string& bytes, const ZipLimits& limits)
{
    if (bytes.size() > limits.maxFileBytes)
        fail("文档包超过允许的大小");
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source)
        fail("内存不足");
    ArchivePtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail("文件不是有效的文档包（" + why + "）");
    }
    zip_error_fini(&error);

    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries)
        fail("文档包中的条目太多");

    std::vector<ZipEntry> entries;
    std::unordered_set<std::string> seen;
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            fail("文档包的目录已损坏");
        std::string name = stat.name;
        if (name.empty() || name.back() == '/')
            continue;
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > limits.maxEntryBytes)
            fail(tooLarge(name));
        if (!seen.insert(name).second)
            fail("文档包中的条目“" + name + "”出现了两次");
        std::uint64_t left = limits.maxTotalBytes - total;
        if (stat.size > left)
            fail("文档包中的条目合计超过允许的大小");
        std::uint64_t cap = std::min(limits.maxEntryBytes, left);
        std::string data = readEntry(archive.get(), i, name, stat.size, cap);
        total += data.size();
        entries.push_back({std::move(name), std::move(data)});
    }
    return entries;
}

std::vector<ZipEntry> readZipArchive(const QString& path, const ZipLimits& limits)
{
    return readZipArchive(readFileBytes(path, limits.maxFileBytes), limits);
}

namespace {

bool isCompressedPicture(std::string_view name)
{
    return name.ends_with(".jpeg") || name.ends_with(".jpg") || name.ends_with(".png");
}

} // namespace

std::string buildZipArchive(const std::vector<ZipEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target)
        fail("内存不足");
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(target);
        fail("无法创建文档包");
    }
    zip_source_keep(target); // we read the finished archive out of it below
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(target, zip_source_free);

    for (const ZipEntry& entry : entries) {
        zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index =
            data ? zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(data);
            zip_discard(archive);
            fail("无法将“" + entry.name + "”加入文档包");
        }
        // The fastest deflate: XML parts shrink nearly as far as at the
        // default level in a fraction of the time, and a picture, which is
        // compressed already, is stored as it is.
        zip_set_file_compression(archive, zip_uint64_t(index),
                                 isCompressedPicture(entry.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        fail("无法生成文档包");
    }

    std::string bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) != 0 || zip_source_open(target) != 0)
        fail("无法生成文档包");
    bytes.resize(static_cast<std::size_t>(stat.size));
    zip_int64_t got = zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
    if (got != static_cast<zip_int64_t>(bytes.size()))
        fail("无法生成文档包");
    return bytes;
}

std::string readFileBytes(const QString& path, std::uint64_t maxBytes)
{
    const CappedRead read = readFileCapped(path, static_cast<qint64>(maxBytes));
    if (read.status == CappedRead::Status::TooLarge)
        fail("文件“" + displayPath(path).toStdString() + "”超过允许的大小");
    if (!read.ok())
        fail("无法读取文件“" + displayPath(path).toStdString() + "”：" + read.errorString.toStdString());
    return read.bytes.toStdString();
}

void writeFileBytes(const QString& path, const std::string& bytes)
{
    saveFilesAtomically({{path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))}});
}

} // namespace velmora

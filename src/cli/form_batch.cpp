#include "cli/form_batch.h"

#include "cli/terminal.h"

#include "batch/form_list.h"
#include "files/file_system.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace velmora::cli {
namespace {

// Memory that the forms read at the same time may take together. Reading a
// form costs at its peak a few times its file's size (the bytes, the joined
// lines, the fields), and a thread's heap keeps what its largest form took.
constexpr std::int64_t kReadingBudgetBytes = 120 << 20;

std::int64_t readingCost(const QString& path)
{
    constexpr std::int64_t kPerForm = 1 << 20;
    return 4 * fileStatus(path).size + kPerForm;
}

} // namespace

QStringList formArguments(const std::vector<std::string>& positional, bool recursive)
{
    QStringList arguments;
    for (const std::string& argument : positional)
        arguments.append(pathArgument(argument));
    return expandFormArguments(arguments, recursive);
}

bool namesFolder(const std::vector<std::string>& positional)
{
    return std::ranges::any_of(positional, [](const std::string& argument) {
        return fileStatus(pathArgument(argument)).kind == FileStatus::Kind::Folder;
    });
}

void workOnForms(const QStringList& paths, const std::function<void(std::size_t)>& work)
{
    const std::size_t count = std::size_t(paths.size());
    std::atomic<std::size_t> nextForm = 0;
    auto worker = [&] {
        for (std::size_t i; (i = nextForm++) < count;)
            work(i);
    };
    std::int64_t largest = 0;
    for (const QString& path : paths)
        largest = std::max(largest, readingCost(path));
    const std::size_t threads =
        std::min({count, std::size_t(std::max(1u, std::thread::hardware_concurrency())),
                  std::size_t(std::max<std::int64_t>(1, kReadingBudgetBytes / largest))});
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
}

std::string unreadableLine(const QString& path, const QString& reason)
{
    return shownPath(path) + ": " + reason.toStdString() + "\n";
}

} // namespace velmora::cli

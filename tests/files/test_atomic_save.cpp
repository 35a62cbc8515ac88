// A file saved where none was, over a former one, or where one came while
// it was written: it ends whole under its name, with the permissions of the
// file it replaced or those of a new file, and nothing else is left in the
// folder; inside a batch as outside one.

#include "files/atomic_save.h"
#include "files/file_path.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using namespace velmora;

namespace {

struct SaveCase {
    const char* name;
    std::optional<mode_t> formerMode; ///< a file stands at the target before the save
    bool comesMeanwhile;              ///< a file appears at the target while the save writes
    bool inBatch;                     ///< under a DeferredFlush, as a batch export saves
};

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    ASSERT_EQ(::fchmod(fd, mode), 0);
    ::close(fd);
}

QByteArray readFile(const QString& path)
{
    QByteArray bytes(1 << 16, '\0');
    const int fd = ::open(nativePath(path).constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    const ssize_t got = ::read(fd, bytes.data(), std::size_t(bytes.size()));
    ::close(fd);
    return bytes.left(got);
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

class AtomicSave : public testing::TestWithParam<SaveCase> {};

TEST_P(AtomicSave, LeavesTheWholeFileAloneInTheFolder)
{
    const SaveCase& row = GetParam();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("20250615张明远.docx"));
    if (row.formerMode)
        writeFile(target, "former", *row.formerMode);
    const QByteArray bytes = QByteArray("PK new document ").repeated(100);
    {
        std::optional<DeferredFlush> batch;
        if (row.inBatch)
            batch.emplace();
        AtomicFileWriter writer(target);
        writer.device().write(bytes);
        if (row.comesMeanwhile)
            writeFile(target, "came meanwhile", 0600);
        writer.commit();
        if (batch)
            batch->flush();
    }
    EXPECT_EQ(readFile(target), bytes);
    struct stat info {};
    ASSERT_EQ(::stat(nativePath(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, row.formerMode.value_or(newFileMode()));
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("20250615张明远.docx")});

    // The same through saveFilesAtomically, over what the writer left.
    const QByteArray again = bytes + "again";
    saveFilesAtomically({{target, again}});
    EXPECT_EQ(readFile(target), again);
    ASSERT_EQ(::stat(nativePath(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, row.formerMode.value_or(newFileMode()));
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicSave,
                         testing::Values(SaveCase{"NewFile", std::nullopt, false, false},
                                         SaveCase{"NewFileInBatch", std::nullopt, false, true},
                                         SaveCase{"OverFormer", 0640, false, false},
                                         SaveCase{"OverFormerInBatch", 0604, false, true},
                                         SaveCase{"NewButOneCameMeanwhile", std::nullopt, true, false},
                                         SaveCase{"NewButOneCameMeanwhileInBatch", std::nullopt, true, true}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

// A generated file (an exported document) takes no save lock: it is written
// at once while another save holds the lock of its name, where a form's save
// would wait for it and give up.
TEST(GeneratedFileSave, TakesNoSaveLock)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("20250615张明远.docx"));
    const QStringList everything{QStringLiteral("20250615张明远.docx")};
    const auto entries = [&] {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };

    saveGeneratedFile({target, "first"});
    EXPECT_EQ(readFile(target), "first");
    EXPECT_EQ(entries(), everything);

    const QString lockPath = target + QStringLiteral(".lock");
    const int held = ::open(nativePath(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // another save holds the name
    saveGeneratedFile({target, "second"});
    EXPECT_EQ(readFile(target), "second");
    ::close(held);
}

} // namespace

// Folders made, listed, renamed and removed by the bytes of their names; a
// link inside a folder that is removed is removed, never what it points to.

#include "base/error.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

namespace {

// Names are given as raw bytes and turned into paths by pathFromNative, so tests can use names
// that are not valid UTF-8. The helper touch goes through nativePath and open for the same reason.
class FolderWork : public testing::Test {
protected:
    QString path(std::string_view bytes) const { return dir_.path() + u'/' + pathFromNative(bytes); }
    static void touch(const QString& file)
    {
        const int fd = ::open(nativePath(file).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    QTemporaryDir dir_;
};

TEST_F(FolderWork, MakesListsRenamesAndRemovesByTheBytesOfNames)
{
    // Two levels are missing here, and one call makes both. The second call below must accept a
    // folder that exists.
    const QString gbkFolder = path("\xD5\xC5/\xC3\xF7\xD4\xB6"); // GBK, not UTF-8
    createFolders(gbkFolder);
    createFolders(gbkFolder); // there already
    EXPECT_EQ(fileStatus(gbkFolder).kind, FileStatus::Kind::Folder);
    touch(gbkFolder + "/a.lrm");
    EXPECT_EQ(folderEntries(gbkFolder), QStringList{"a.lrm"});
    EXPECT_EQ(folderEntries(path("\xD5\xC5")), QStringList{pathFromNative("\xC3\xF7\xD4\xB6")});

    const QString moved = path("\xD5\xC5/moved");
    EXPECT_EQ(renamePath(gbkFolder, moved), 0);
    EXPECT_TRUE(fileStatus(moved + "/a.lrm").isRegular());
    // renamePath gives 0 on success and another value on failure; it does not throw.
    EXPECT_NE(renamePath(gbkFolder, moved), 0); // gone from there

    EXPECT_TRUE(removeTree(path("\xD5\xC5")));
    EXPECT_FALSE(fileStatus(path("\xD5\xC5")).exists());
    EXPECT_TRUE(removeTree(path("\xD5\xC5"))); // what is missing counts as removed
    EXPECT_TRUE(folderEntries(path("missing")).isEmpty());
}

TEST_F(FolderWork, RemovingAFolderRemovesItsLinksNotWhatTheyPointTo)
{
    createFolders(path("kept"));
    touch(path("kept/form.lrm"));
    createFolders(path("gone"));
    // The link holds the full path of the kept folder, so a removal that followed it would delete
    // form.lrm.
    ASSERT_EQ(::symlink(nativePath(path("kept")).constData(), nativePath(path("gone/link")).constData()), 0);
    EXPECT_TRUE(removeTree(path("gone")));
    EXPECT_FALSE(fileStatus(path("gone")).exists());
    EXPECT_TRUE(fileStatus(path("kept/form.lrm")).isRegular());
}

TEST_F(FolderWork, AFolderForUnsavedFormsIsTheOwnersAlone)
{
    createFolders(path("private/below"), FolderAccess::OwnerOnly);
    // Both folders were made by the one call, and both must have mode 0700, not just the last.
    for (const char* folder : {"private", "private/below"}) {
        struct stat info {};
        ASSERT_EQ(::stat(nativePath(path(folder)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(FolderWork, AFolderCannotBeMadeWhereAFileIs)
{
    touch(path("file"));
    // The file stands first at the end of the wanted path and then in the middle of it; both must
    // throw a WriteError.
    EXPECT_THROW(createFolders(path("file")), WriteError);
    EXPECT_THROW(createFolders(path("file/below")), WriteError);
}

} // namespace

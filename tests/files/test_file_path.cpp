#include "files/file_path.h"
#include "files/file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace velmora;

namespace {

TEST(FilePath, EveryByteStringComesBackAsItWas)
{
    const std::string cases[] = {
        "plain/ascii.lrm",
        "/home/用户/张明远.lrm",             // valid UTF-8
        "/tmp/\xD5\xC5\xC3\xF7\xD4\xB6.lrm", // GBK
        "\xFF\xFE\x80",                      // no encoding at all
        "\xED\xA0\x80",                      // an encoded surrogate, invalid in UTF-8
        "\xC0\xAF",                          // an overlong "/"
        "\xF0\x9F\x98\x80\xE4\xB8",          // an emoji, then a cut-off character
    };
    for (const std::string& bytes : cases) {
        const QByteArray back = nativePath(pathFromNative(bytes));
        EXPECT_EQ(back.toStdString(), bytes);
    }
    // A valid name is what Qt makes of it, so paths from dialogs mean the same.
    EXPECT_EQ(pathFromNative("/home/用户/张明远.lrm"), QStringLiteral("/home/用户/张明远.lrm"));
    EXPECT_EQ(nativePath(QStringLiteral("😀")), QByteArray("\xF0\x9F\x98\x80"));
}

TEST(FilePath, NamesAreShownDecodedAsGbkOrEscaped)
{
    EXPECT_EQ(displayPath(pathFromNative("/用户/\xD5\xC5\xC3\xF7\xD4\xB6.lrm")),
              QStringLiteral("/用户/张明远.lrm"));
    EXPECT_EQ(displayPath(pathFromNative("a\xFF.lrm")), QStringLiteral("a\\xff.lrm"));
    EXPECT_EQ(displayPath(QStringLiteral("普通.lrm")), QStringLiteral("普通.lrm"));
}

// Makes an empty file by the bytes of its name, as a copy from Windows does.
void createNative(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ::close(fd);
}

TEST(FilePath, WhatQtShowsOfAGbkNameFindsTheFile)
{
    const QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray gbkFolder = root + "/\xB8\xC9\xB2\xBF";        // 干部
    const QByteArray gbkForm = gbkFolder + "/\xD5\xC5\xC3\xF7.lrm"; // 张明
    ASSERT_EQ(::mkdir(gbkFolder.constData(), 0755), 0);
    createNative(gbkForm);
    createNative(gbkFolder + "/plain.lrm");

    // A file dialog hands over the names as Qt decodes them, bytes lost.
    const auto native = [](const QStringList& paths) {
        QList<QByteArray> bytes;
        for (const QString& path : paths)
            bytes.append(nativePath(path));
        return bytes;
    };
    const QString shown = QFile::decodeName(gbkForm);
    ASSERT_FALSE(fileStatus(shown).exists());
    EXPECT_EQ(native(pathsQtShowsAs(shown)), QList<QByteArray>{gbkForm});
    EXPECT_EQ(native(pathsQtShowsAs(QFile::decodeName(gbkFolder) + "/plain.lrm")),
              QList<QByteArray>{gbkFolder + "/plain.lrm"});
    // A new name to save under stays as it is, in the folder found; so does
    // one that matches nothing.
    EXPECT_EQ(native(pathsQtShowsAs(QFile::decodeName(gbkFolder) + "/新.lrm")),
              QList<QByteArray>{gbkFolder + "/" + QByteArray("新.lrm")});
    const QString unmatched = QFile::decodeName(root + "/\xFF.lrm");
    EXPECT_EQ(pathsQtShowsAs(unmatched), QStringList{unmatched});

    // Names that Qt shows alike all come back, for the user to choose.
    createNative(gbkFolder + "/\xD5\xC6.lrm");
    createNative(gbkFolder + "/\xD5\xC7.lrm");
    EXPECT_EQ(native(pathsQtShowsAs(QFile::decodeName(gbkFolder + "/\xD5\xC6.lrm"))),
              (QList<QByteArray>{gbkFolder + "/\xD5\xC6.lrm", gbkFolder + "/\xD5\xC7.lrm"}));

    std::filesystem::remove_all(root.toStdString()); // QTemporaryDir cannot name these files
}

TEST(FilePath, ADroppedFileUrlKeepsTheBytesOfItsName)
{
    const QUrl url(QStringLiteral("file:///%E7%94%A8%E6%88%B7/%D5%C5%C3%F7.lrm"));
    EXPECT_EQ(nativePath(pathFromFileUrl(url)), QByteArray("/用户/\xD5\xC5\xC3\xF7.lrm"));
    EXPECT_EQ(pathFromFileUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/张明远.lrm"))),
              QStringLiteral("/tmp/张明远.lrm"));
    EXPECT_TRUE(pathFromFileUrl(QUrl(QStringLiteral("https://example.org/a.lrm"))).isEmpty());
}

} // namespace

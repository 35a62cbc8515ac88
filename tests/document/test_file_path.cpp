#include "document/file_path.h"

#include <gtest/gtest.h>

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

} // namespace

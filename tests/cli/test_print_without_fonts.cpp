// Without a Chinese font the printed form would be boxes: print says what
// to install, exits 1 and writes nothing.

#include "cli_process.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PrintWithoutChineseFont, SaysWhatToInstallAndWritesNothing)
{
    const QTemporaryDir dir;
    // A font configuration with no font folder: the system's fonts are gone.
    QFile config(dir.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                  dir.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir></fontconfig>\n"));
    config.close();
    const QStringList noFonts{QStringLiteral("FONTCONFIG_FILE=") + config.fileName()};

    for (const QStringList& arguments :
         {QStringList{QStringLiteral("print"), exampleForm(), dir.filePath(QStringLiteral("one.pdf"))},
          QStringList{QStringLiteral("print"), exampleForm(), exampleForm(),
                      dir.filePath(QStringLiteral("many.pdf"))}}) {
        const CliResult result = runCli(arguments, {}, noFonts);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("系统缺少中文字体（请安装 fonts-noto-cjk）"), std::string::npos)
            << result.err;
        EXPECT_FALSE(QFile::exists(arguments.last()));
    }
    // With the system's fonts it prints.
    EXPECT_EQ(
        runCli({QStringLiteral("print"), exampleForm(), dir.filePath(QStringLiteral("one.pdf"))}).exitCode,
        0);
}

} // namespace

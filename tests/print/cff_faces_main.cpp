// main() of the print tests run as a user without a TrueType Song face
// sees fonts: fontconfig is given a file of our own that lists only the CJK
// faces of CFF outlines the machine has. Without one, every test skips.
#include "cff_faces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class NoCffFace : public testing::Environment {
public:
    void SetUp() override { GTEST_SKIP() << "no CJK face of CFF outlines (fonts-noto-cjk) on this machine"; }
};

// A folder of links to `files` and a fontconfig file that reads it alone.
bool writeFontconfig(const QTemporaryDir& dir, const QStringList& files)
{
    const QDir fonts(dir.filePath("fonts"));
    if (!fonts.mkpath("."))
        return false;
    for (const QString& file : files)
        if (!QFile::link(file, fonts.filePath(QFileInfo(file).fileName())))
            return false;
    QFile config(dir.filePath("fonts.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        "  <dir>" +
        fonts.path().toHtmlEscaped().toUtf8() + "</dir>\n  <cachedir>" +
        dir.filePath("cache").toHtmlEscaped().toUtf8() + "</cachedir>\n</fontconfig>\n";
    return config.write(text) == text.size();
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList faces = fontFilesOf(":fontformat=CFF:lang=zh-cn");
    QTemporaryDir dir;
    const bool ready = !faces.isEmpty() && dir.isValid() && writeFontconfig(dir, faces);
    if (ready)
        qputenv("FONTCONFIG_FILE", QFile::encodeName(dir.filePath("fonts.conf")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (!ready)
        testing::AddGlobalTestEnvironment(new NoCffFace);
    return RUN_ALL_TESTS();
}

// The marker of a save cut off between its two renames tells the next reader
// that the form and its photo may come from two saves. Only a save of the
// pair that runs to its end removes it: a save of the form alone, or one
// that fails before it replaced anything, leaves the pair as torn as it was.
// Saves are made to fail at a rename by strace's fault injection.

#include "cli_process.h"

#include "files/atomic_save.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct MarkerCase {
    const char* name;
    bool markedBefore; ///< an earlier save was cut off between its renames
    bool withPhoto;    ///< the save writes the form and its photo, else the form alone
    int failingRename; ///< the rename that fails (1, 2), or 0
    bool markedAfter;
};

void PrintTo(const MarkerCase& row, std::ostream* out)
{
    *out << row.name;
}

class SaveMarker : public testing::TestWithParam<MarkerCase> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QStandardPaths::findExecutable("strace").isEmpty())
            << "strace is needed (Debian: strace)";
        QImage picture(30, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        ASSERT_TRUE(picture.save(path("photo.bmp"), "BMP"));
        ASSERT_EQ(runCli({"write", path("form.lrm"), "--photo", path("photo.bmp")}, "{}").exitCode, 0);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_P(SaveMarker, IsRemovedOnlyByTheSaveThatMakesThePairWhole)
{
    const MarkerCase& row = GetParam();
    const QString marker = path("form.lrm.saving");
    if (row.markedBefore) {
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList arguments{"-f", "-qq", "-o", "/dev/null"};
    if (row.failingRename > 0)
        arguments << "-e"
                  << "trace=rename"
                  << "-e" << QString("inject=rename:error=EIO:when=%1").arg(row.failingRename);
    arguments << VELMORA_CLI << "write" << path("form.lrm");
    if (row.withPhoto)
        arguments << "--photo" << path("photo.bmp");
    QProcess strace;
    strace.start("strace", arguments);
    strace.write(R"({"MemXingMing": "NEW"})");
    strace.closeWriteChannel();
    ASSERT_TRUE(strace.waitForFinished(60000));
    EXPECT_EQ(strace.exitCode() == 0, row.failingRename == 0) << strace.readAllStandardError().toStdString();

    EXPECT_EQ(velmora::saveWasInterrupted(path("form.lrm")), row.markedAfter);
    const CliResult shown = runCli({"show", path("form.lrm")});
    EXPECT_EQ(shown.err.find("warning") != std::string::npos, row.markedAfter) << shown.err;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveMarker,
    testing::Values(MarkerCase{"PairSaved", false, true, 0, false},
                    MarkerCase{"PairFailingBeforeItReplacedAnything", false, true, 1, false},
                    MarkerCase{"PairCutBetweenItsRenames", false, true, 2, true},
                    MarkerCase{"FormAloneSaved", false, false, 0, false},
                    MarkerCase{"EarlierCutThenPairSaved", true, true, 0, false},
                    MarkerCase{"EarlierCutThenPairFailingBeforeItReplacedAnything", true, true, 1, true},
                    MarkerCase{"EarlierCutThenPairCutAgain", true, true, 2, true},
                    MarkerCase{"EarlierCutThenFormAloneSaved", true, false, 0, true},
                    MarkerCase{"EarlierCutThenFormAloneFailing", true, false, 1, true}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

} // namespace

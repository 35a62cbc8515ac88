// Saving is crash-safe: velmora-cli write is killed at every file system call
// of a save, one run each, and afterwards the form on disk is the former one
// or the new one, never a truncated or mixed file, and its photo belongs to
// the same save or the form says that it may not.

#include "cli_process.h"

#include "files/atomic_save.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct SavedFiles {
    QByteArray lrm;
    QByteArray photo;
};

class CrashSafeSaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QStandardPaths::findExecutable("strace").isEmpty())
            << "strace is needed (Debian: strace)";
        QImage newPicture(60, 80, QImage::Format_RGB32);
        newPicture.fill(Qt::darkGreen);
        ASSERT_TRUE(newPicture.save(path("new.bmp"), "BMP"));
        QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic"), path("old.jpg"));

        former_ = save("former", R"({"MemXingMing": "OLD", "MemJianLi": "old resume"})", "old.jpg");
        next_ = save("next", kNewForm, "new.bmp");
        ASSERT_NE(former_.lrm, next_.lrm);
        ASSERT_NE(former_.photo, next_.photo);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // A clean save into a folder of its own, as the reference for a state.
    SavedFiles save(const QString& folder, const std::string& json, const QString& picture)
    {
        QDir(dir_.path()).mkpath(folder);
        const QString lrm = path(folder + "/form.lrm");
        const CliResult result = runCli({"write", lrm, "--photo", path(picture)}, json);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return {readAll(lrm), readAll(path(folder + "/form.Pic"))};
    }

    void restoreFormer()
    {
        QDir(path("work")).removeRecursively();
        QDir(dir_.path()).mkpath("work");
        if (firstSave_)
            return;
        QFile::copy(path("former/form.lrm"), path("work/form.lrm"));
        QFile::copy(path("former/form.Pic"), path("work/form.Pic"));
    }

    // Runs the new save over the former one under strace with `options`;
    // returns the exit code, which is not 0 when the save was killed.
    int tracedSave(const QStringList& options)
    {
        restoreFormer();
        QProcess strace;
        strace.start("strace", QStringList{"-f", "-qq"} + options +
                                   QStringList{VELMORA_CLI, "write", path("work/form.lrm"), "--photo",
                                               path("new.bmp")});
        strace.write(kNewForm);
        strace.closeWriteChannel();
        strace.waitForFinished(60000);
        return strace.exitCode();
    }

    struct KillPoint {
        QString syscall;
        int occurrence; ///< counted from 1 among the calls of that syscall
    };

    // Every call of the file system that a save makes from its first touch
    // of the form's folder to its last: the points to kill it at.
    std::vector<KillPoint> killPoints()
    {
        const QString log = path("trace.log");
        EXPECT_EQ(tracedSave({"-o", log, "-e", "trace=" + kSyscalls}), 0);
        QFile file(log);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::map<QString, int> seen;
        std::vector<KillPoint> points;
        std::size_t lastInFolder = 0;
        const QString folder = path("work");
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.contains("resumed>"))
                continue;
            const QString call = line.section(' ', 1).section('(', 0, 0).trimmed();
            if (!kSyscalls.split(',').contains(call))
                continue;
            const int occurrence = ++seen[call];
            if (line.contains(folder)) {
                points.push_back({call, occurrence});
                lastInFolder = points.size();
            } else if (!points.empty()) {
                points.push_back({call, occurrence});
            }
        }
        points.resize(lastInFolder);
        return points;
    }

    // Saves with the save killed at `point`; where that was, for messages.
    std::string killSaveAt(const KillPoint& point)
    {
        const int exitCode = tracedSave(
            {"-o", "/dev/null", "-e", "trace=" + point.syscall, "-e",
             "inject=" + point.syscall + ":signal=KILL:when=" + QString::number(point.occurrence)});
        const std::string where = point.syscall.toStdString() + " #" + std::to_string(point.occurrence);
        EXPECT_NE(exitCode, 0) << "not killed at " << where;
        return where;
    }

    static constexpr const char* kNewForm = R"({"MemXingMing": "NEW", "MemJianLi": "new resume"})";
    inline static const QString kSyscalls =
        QStringLiteral("openat,write,fsync,fdatasync,close,rename,renameat,renameat2,linkat,unlink,unlinkat");
    QTemporaryDir dir_;
    bool firstSave_ = false; ///< the form is saved into an empty folder
    SavedFiles former_;
    SavedFiles next_;
};

TEST_F(CrashSafeSaveTest, EveryInterruptedSaveLeavesOneWholeForm)
{
    const std::vector<KillPoint> points = killPoints();
    ASSERT_GT(points.size(), 5u);
    bool sawMixedPair = false;
    for (const KillPoint& point : points) {
        const QString syscall = point.syscall;
        const std::string where = killSaveAt(point);

        const QByteArray lrm = readAll(path("work/form.lrm"));
        const QByteArray photo = readAll(path("work/form.Pic"));
        ASSERT_TRUE(lrm == former_.lrm || lrm == next_.lrm) << where;
        ASSERT_TRUE(photo == former_.photo || photo == next_.photo) << where;
        // Cut off while writing, a save leaves nothing behind but its lock file.
        QStringList left = QDir(path("work")).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.sort();
        if (syscall == "write") {
            EXPECT_TRUE(left == QStringList({"form.Pic", "form.lrm"}) ||
                        left == QStringList({"form.Pic", "form.lrm", "form.lrm.lock"}))
                << where << ": " << left.join(' ').toStdString();
        }
        if ((lrm == next_.lrm) != (photo == next_.photo)) {
            sawMixedPair = true;
            ASSERT_TRUE(velmora::saveWasInterrupted(path("work/form.lrm"))) << where;
            const CliResult shown = runCli({"show", path("work/form.lrm")});
            EXPECT_NE(shown.err.find("warning"), std::string::npos) << where;
        }
    }
    EXPECT_TRUE(sawMixedPair); // a kill between the two renames was among them

    // A save that runs to its end leaves both new files and no marker.
    EXPECT_EQ(tracedSave({"-o", "/dev/null"}), 0);
    EXPECT_EQ(readAll(path("work/form.lrm")), next_.lrm);
    EXPECT_EQ(readAll(path("work/form.Pic")), next_.photo);
    EXPECT_FALSE(velmora::saveWasInterrupted(path("work/form.lrm")));
}

// A form saved for the first time takes its names by links; killed at any
// call, it leaves no file, or whole files of the new save, and no
// temporary one.
TEST_F(CrashSafeSaveTest, EveryInterruptedFirstSaveLeavesNothingOrWholeFiles)
{
    firstSave_ = true;
    const std::vector<KillPoint> points = killPoints();
    ASSERT_GT(points.size(), 3u);
    const QStringList allowed{"form.Pic", "form.lrm", "form.lrm.lock", "form.lrm.saving"};
    for (const KillPoint& point : points) {
        const std::string where = killSaveAt(point);

        const QByteArray lrm = readAll(path("work/form.lrm"));
        const QByteArray photo = readAll(path("work/form.Pic"));
        ASSERT_TRUE(lrm == "<missing>" || lrm == next_.lrm) << where;
        ASSERT_TRUE(photo == "<missing>" || photo == next_.photo) << where;
        if ((lrm == next_.lrm) != (photo == next_.photo)) {
            ASSERT_TRUE(velmora::saveWasInterrupted(path("work/form.lrm"))) << where;
        }
        for (const QString& left : QDir(path("work")).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            EXPECT_TRUE(allowed.contains(left)) << where << ": " << left.toStdString();
        }
    }
    EXPECT_EQ(tracedSave({"-o", "/dev/null"}), 0);
    EXPECT_EQ(readAll(path("work/form.lrm")), next_.lrm);
    EXPECT_EQ(readAll(path("work/form.Pic")), next_.photo);
    EXPECT_FALSE(velmora::saveWasInterrupted(path("work/form.lrm")));
}

} // namespace

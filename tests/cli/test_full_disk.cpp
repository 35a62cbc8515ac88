// A full disk under every output velmora-cli writes: each command runs on a
// small tmpfs of its own (a private mount namespace) filled up to a table
// of free sizes, from none to one byte short of the output. Each must fail
// with exit 1 and the system's reason, and leave the folder as it was: the
// former output byte for byte, no temporary file.

#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <set>

#include <unistd.h>

namespace {

const QString kExamplePhoto = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic");
constexpr qint64 kPage = 4096; // tmpfs counts whole pages

struct Output {
    const char* name;
    QStringList files;     ///< the outputs, relative to the disk's folder
    QString command;       ///< a shell command; $IN holds the inputs, $DISK is the disk
    bool slow = false;     ///< LibreOffice runs: fewer sizes
    bool oneByOne = false; ///< each file is saved alone: none fits in less than the smallest
};

const Output kOutputs[] = {
    {"FormAndPhoto",
     {"f.lrm", "f.Pic"},
     R"("$CLI" write "$DISK/f.lrm" --photo "$IN/new.jpg" < "$IN/new.json")"},
    {"Docx", {"f.docx"}, R"("$CLI" export "$IN/f.lrm" "$DISK/f.docx" --today 20261225)"},
    {"Doc", {"f.doc"}, R"("$CLI" export "$IN/f.lrm" "$DISK/f.doc" --today 20261225)", true},
    {"Pdf", {"f.pdf"}, R"("$CLI" print "$IN/f.lrm" "$DISK/f.pdf")"},
    {"PdfOfAFolder", {"all.pdf"}, R"("$CLI" print "$IN" "$DISK/all.pdf")"},
    {"Xlsx", {"r.xlsx"}, R"("$CLI" roster "$IN" -o "$DISK/r.xlsx")"},
    {"Csv", {"r.csv"}, R"("$CLI" roster "$IN" -o "$DISK/r.csv")"},
    {"ExportFolder",
     {"out/20261225张明远.docx", "out/20261225李四.docx"},
     R"("$CLI" export "$IN" --out-dir "$DISK/out" --today 20261225)",
     false,
     true},
};

void PrintTo(const Output& output, std::ostream* out)
{
    *out << output.name;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (QFileInfo(dir.filePath(name)).isDir()) {
            for (const auto& [inner, bytes] : filesBelow(dir.filePath(name)))
                files[name + '/' + inner] = bytes;
        } else {
            files[name] = readAll(dir.filePath(name));
        }
    }
    return files;
}

// How a private tmpfs is mounted here: as root in a mount namespace of its
// own, else as the root of a user namespace; empty when neither may mount.
QStringList mountNamespace()
{
    static const QStringList found = [] {
        for (const QStringList& prefix : {QStringList{"unshare", "-m"}, QStringList{"unshare", "-rm"}}) {
            if (prefix.contains("-m") && ::geteuid() != 0)
                continue;
            QTemporaryDir dir;
            QProcess probe;
            probe.start(prefix.front(),
                        prefix.mid(1) + QStringList{"sh", "-c", "mount -t tmpfs tmpfs \"$0\"", dir.path()});
            if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit &&
                probe.exitCode() == 0)
                return prefix;
        }
        return QStringList{};
    }();
    return found;
}

class FullDiskTest : public testing::TestWithParam<Output> {
protected:
    void SetUp() override
    {
        if (mountNamespace().isEmpty())
            GTEST_SKIP() << "a private tmpfs cannot be mounted here (needs root, or user namespaces "
                            "with `unshare -rm`): the full-disk cases did not run";
        QDir(dir_.path()).mkpath("in");
        QDir(dir_.path()).mkpath("former");
        ASSERT_TRUE(QFile::copy(exampleForm(), in("f.lrm")));
        ASSERT_TRUE(QFile::copy(kExamplePhoto, in("f.Pic")));
        const CliResult second = runCli({"write", in("李四.lrm")}, R"({"MemXingMing": "李四"})");
        ASSERT_EQ(second.exitCode, 0) << second.err;
        QImage picture(300, 400, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(in("new.jpg"), "JPG"));
        QFile json(in("new.json"));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(R"({"MemXingMing": "NEW", "MemJianLi": "1990.09--1994.07  东江大学学生"})");
    }

    QString in(const QString& name) const { return dir_.filePath("in/" + name); }

    // Runs the command with $DISK a folder of the host (to make the former
    // outputs and learn the size of the new ones), or a tmpfs with
    // `freeBytes` left that holds copies of the former outputs first.
    CliResult run(const QString& disk, qint64 freeBytes = -1)
    {
        QString script = QStringLiteral("IN='%1'; DISK='%2'\n").arg(dir_.filePath("in"), disk);
        if (freeBytes >= 0)
            script += QStringLiteral(R"(mount -t tmpfs -o size=32m tmpfs "$DISK" || exit 97
cp -a '%1'/. "$DISK"/ || exit 97
dd if=/dev/zero of="$DISK/.filler" bs=4096 2>/dev/null
truncate -s -%2 "$DISK/.filler" || exit 97
)")
                          .arg(dir_.filePath("former"))
                          .arg(freeBytes);
        script += GetParam().command + "\nrc=$?\n";
        if (freeBytes >= 0)
            script += QStringLiteral(R"(rm "$DISK/.filler"; cp -a "$DISK"/. '%1'/ || exit 97
)")
                          .arg(dir_.filePath("after"));
        script += "exit $rc\n";
        QStringList wrapped = mountNamespace();
        if (freeBytes >= 0)
            script = QStringLiteral("export CLI; %1 sh -c '%2'")
                         .arg(wrapped.join(' '), QString(script).replace("'", R"('\'')"));
        return runShell(script, dir_.path());
    }

    QTemporaryDir dir_;
};

TEST_P(FullDiskTest, FailsWithTheSystemsReasonAndKeepsTheFormerOutput)
{
    const Output& output = GetParam();
    // The former outputs, made by the same command on a disk with room.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("roomy"));
    const CliResult made = run(dir_.filePath("roomy"));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    qint64 needed = output.oneByOne ? std::numeric_limits<qint64>::max() : 0; // room for no output
    for (const QString& file : output.files) {
        const QString from = dir_.filePath("roomy/" + file);
        const qint64 pages = (QFileInfo(from).size() + kPage - 1) / kPage * kPage;
        needed = output.oneByOne ? std::min(needed, pages) : needed + pages;
        QDir(dir_.path()).mkpath(QFileInfo(dir_.filePath("former/" + file)).path());
        ASSERT_TRUE(QFile::copy(from, dir_.filePath("former/" + file))) << qPrintable(file);
    }
    const auto former = filesBelow(dir_.filePath("former"));

    std::set<qint64> freeSizes{0, kPage, 8 * kPage, needed - 1};
    const int steps = output.slow ? 2 : 8;
    for (int step = 1; step < steps; ++step)
        freeSizes.insert(needed * step / steps / kPage * kPage);
    for (const qint64 free : freeSizes) {
        if (free < 0 || free >= needed)
            continue;
        SCOPED_TRACE("free bytes: " + std::to_string(free) + " of " + std::to_string(needed));
        QDir(dir_.filePath("after")).removeRecursively();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("after") && QDir(dir_.path()).mkpath("disk"));
        const CliResult full = run(dir_.filePath("disk"), free);
        ASSERT_NE(full.exitCode, 97) << "the tmpfs could not be set up: " << full.err;
        EXPECT_EQ(full.exitCode, 1) << full.err;
        EXPECT_NE(full.err.find(std::strerror(ENOSPC)), std::string::npos) << full.err;
        EXPECT_EQ(full.err.find("Unknown error"), std::string::npos) << full.err;
        EXPECT_EQ(filesBelow(dir_.filePath("after")), former);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, FullDiskTest, testing::ValuesIn(kOutputs),
                         [](const testing::TestParamInfo<Output>& info) { return info.param.name; });

} // namespace

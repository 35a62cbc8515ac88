// A full disk under the saves that only the program makes (a prepared
// report, a folder's agenda order, a recovery entry): each is made while
// the disk takes a table of byte counts, from none to one byte short of the
// save. Each must fail with the system's reason and leave its folder as it
// was, byte for byte.

#include "base/error.h"
#include "batch/form_list.h"
#include "files/atomic_save.h"
#include "print/print_report.h"
#include "print/report_file.h"
#include "recovery/recovery_entry.h"

#include "../base/gbk_literal.h"
#include "../print/print_fixtures.h"
#include "../recovery/recovery_states.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>

using namespace velmora;

namespace {

struct Save {
    const char* name;
    /// Writes the former content (`former`) or the new one into the folder.
    std::function<void(const QString& folder, bool former)> write;
};

void writePreparedReport(const QString& folder, bool former)
{
    MemoryForm form = exampleForm();
    if (!former)
        form.setText("MemXingMing", G("新的名字"));
    report::Report report = shippedTemplate();
    fillPrintReport(report, form, 20);
    report::savePreparedReport(report, folder + QStringLiteral("/张明远.vrp"));
}

void writeOrder(const QString& folder, bool former)
{
    QStringList names{QStringLiteral("张明远.lrm")};
    for (int i = 0; !former && i < 400; ++i)
        names << QStringLiteral("第%1个.lrm").arg(i);
    writeAgendaOrder(folder, names);
}

void writeRecovery(const QString& folder, bool former)
{
    const QString form = folder + QStringLiteral("/own.lrm");
    if (former)
        writeOwnForm(form);
    // State 2 has a photo of its own: the entry saves a record with its
    // photo, then its metadata.
    writeRecoveryEntry(folder + QStringLiteral("/entry"), {recoveryState(former ? 1 : 2, form), {}}, 1234);
}

const Save kSaves[] = {
    {"PreparedReport", writePreparedReport},
    {"AgendaOrder", writeOrder},
    {"RecoveryEntry", writeRecovery},
};

void PrintTo(const Save& save, std::ostream* out)
{
    *out << save.name;
}

std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files[QDir(folder).relativeFilePath(file.fileName())] =
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// The bytes a save writes: those of every file it made or changed.
qint64 bytesWritten(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after)
{
    qint64 bytes = 0;
    for (const auto& [name, content] : after)
        if (const auto it = before.find(name); it == before.end() || it->second != content)
            bytes += content.size();
    return bytes;
}

class FullDiskSave : public testing::TestWithParam<Save> {};

TEST_P(FullDiskSave, FailsWithTheSystemsReasonAndKeepsTheFolder)
{
    const Save& save = GetParam();
    QTemporaryDir roomy;
    save.write(roomy.path(), true);
    const auto formerOnly = filesBelow(roomy.path());
    save.write(roomy.path(), false);
    const qint64 needed = bytesWritten(formerOnly, filesBelow(roomy.path()));
    ASSERT_GT(needed, 0);

    QTemporaryDir dir;
    save.write(dir.path(), true);
    const auto former = filesBelow(dir.path());
    std::set<qint64> rooms{0, 1, needed - 1};
    constexpr int kSteps = 16;
    for (int step = 1; step < kSteps; ++step)
        rooms.insert(needed * step / kSteps);
    for (const qint64 room : rooms) {
        SCOPED_TRACE("room: " + std::to_string(room) + " of " + std::to_string(needed) + " bytes");
        try {
            const DiskRoomForTests disk(room);
            save.write(dir.path(), false);
            ADD_FAILURE() << "the save was taken as done";
        } catch (const WriteError& error) {
            EXPECT_NE(std::strstr(error.what(), std::strerror(ENOSPC)), nullptr) << error.what();
        }
        EXPECT_EQ(filesBelow(dir.path()), former);
    }
    // With room enough the same save goes through.
    save.write(dir.path(), false);
    EXPECT_NE(filesBelow(dir.path()), former);
}

INSTANTIATE_TEST_SUITE_P(EverySave, FullDiskSave, testing::ValuesIn(kSaves),
                         [](const testing::TestParamInfo<Save>& info) { return info.param.name; });

} // namespace

// Recovery entries: what a window's unsaved changes are kept as. An entry
// gives back exactly the texts and photo written, a write cut off at any
// moment leaves the former state or the new one, and only the entries of
// programs that are gone are offered, each by one program.

#include "recovery/recovery_store.h"
#include "recovery_states.h"

#include "base/error.h"
#include "document/field_table.h"
#include "document/lrm_file.h"

#include "../base/gbk_literal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace velmora;

namespace {

// The marker makes a file that cannot be opened differ from an empty one, so a comparison of
// contents also notices a file that has gone.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Hidden files are listed too, so that leftovers such as locks cannot escape a comparison. Sorting
// is by character code, which puts "own.Pic" before "own.lrm". A folder that does not exist gives
// an empty list.
QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Gives each test a temporary folder of its own with a saved form in "forms" and a place for the
// store in "state". The bytes of the form and its photo are kept from the start, to be compared
// after the recovery code has run.
class RecoveryTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir_.path()).mkpath("forms");
        writeOwnForm(formPath());
        formBytes_ = readAll(formPath());
        photoBytes_ = readAll(formPhotoFile(formPath()));
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    // SetUp does not create this folder; the tests leave that to the store, or make it themselves
    // where they plant a session.
    QString storeRoot() const { return path("state/velmora/recovery"); }
    QString formPath() const { return path("forms/own.lrm"); }

    // The form's own files are never written.
    void expectOwnFormUntouched()
    {
        EXPECT_EQ(readAll(formPath()), formBytes_);
        EXPECT_EQ(readAll(formPhotoFile(formPath())), photoBytes_);
        // The list of names catches a file added beside the form, which comparing the two contents
        // would miss.
        EXPECT_EQ(filesIn(path("forms")), QStringList({"own.Pic", "own.lrm"}));
    }

    // A recovery_writer process on the store; `hold` makes it write once.
    std::unique_ptr<QProcess> startWriter(bool hold)
    {
        // The writer runs as a process of its own because a store in this process could not be
        // killed without ending the test. A QProcess destroyed while its program still runs kills
        // it, so a test that ends early leaves no writer behind.
        auto writer = std::make_unique<QProcess>();
        QStringList arguments{storeRoot(), formPath()};
        if (hold)
            arguments << "--hold";
        writer->start(RECOVERY_WRITER, arguments);
        EXPECT_TRUE(writer->waitForStarted());
        return writer;
    }

    // Waits for the writer to have written its first state.
    static void waitForFirstState(QProcess& writer)
    {
        // The writer prints a number once the write of that state has returned, so a complete line
        // means that state 1 is in the store. The line is only looked for and not read, which
        // leaves it for a test that wants the numbers later.
        while (!writer.canReadLine())
            ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().toStdString();
    }

    // SIGKILL cannot be caught, so no destructor of the writer runs and its store is left as it
    // stood. Waiting afterwards makes sure that the process is gone before the next store looks at
    // its session.
    static void kill(QProcess& writer)
    {
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();
    }

    QTemporaryDir dir_;
    QByteArray formBytes_;
    QByteArray photoBytes_;
};

// The form is made by a function because it needs the path of the test's temporary folder, which
// does not exist yet when the cases are listed.
struct FormCase {
    const char* name;
    std::function<MemoryForm(const QString& formPath)> form;
};

void PrintTo(const FormCase& form, std::ostream* out)
{
    *out << form.name;
}

class RecoveryRoundTrip : public RecoveryTest, public testing::WithParamInterface<FormCase> {};

// Writes one entry without a store, reads its metadata and then its form back, and compares both
// with what went in. The process number is an invented one, to show that the entry keeps the
// number it is given.
TEST_P(RecoveryRoundTrip, GivesBackExactlyWhatWasWritten)
{
    const MemoryForm form = GetParam().form(formPath());
    const QString entry = path("entry");
    const QDateTime changed = QDateTime::currentDateTimeUtc();
    writeRecoveryEntry(entry, {form, changed}, 4321);

    const RecoveryEntryInfo info = readRecoveryEntryInfo(entry);
    EXPECT_EQ(info.formPath, form.state.fileName);
    EXPECT_EQ(info.editMode, form.state.editMode);
    EXPECT_EQ(info.processId, 4321);
    // Compared as milliseconds since the epoch, so the same moment read back in another time zone
    // would still be equal.
    EXPECT_EQ(info.changedAt.toMSecsSinceEpoch(), changed.toMSecsSinceEpoch());

    MemoryForm back;
    loadRecoveryEntry(entry, back);
    for (const FieldSpec& field : textFields())
        EXPECT_EQ(back.text(field.control), form.text(field.control)) << field.control;
    ASSERT_EQ(back.photo().has_value(), form.photo().has_value());
    if (form.photo()) {
        // The bytes must be identical here, where recoveryStateNumber allows a small difference in
        // colour.
        EXPECT_EQ(back.photo()->bytes, form.photo()->bytes);
    }
    EXPECT_EQ(back.state.editMode, form.state.editMode);
    EXPECT_EQ(back.state.fileName, form.state.fileName);
    expectOwnFormUntouched();
}

// States 3, 4 and 5 leave the remainders 0, 1 and 2 when divided by 3 and so cover no photo, the
// form's own and a new one. The other cases have texts longer than a form takes, a form that has
// no file yet, with quotes and a line break in its texts, and a character beyond the first Unicode
// plane.
INSTANTIATE_TEST_SUITE_P(
    Forms, RecoveryRoundTrip,
    testing::Values(FormCase{"WithoutPhoto", [](const QString& own) { return recoveryState(3, own); }},
                    FormCase{"WithItsOwnPhoto", [](const QString& own) { return recoveryState(4, own); }},
                    FormCase{"WithANewPhoto", [](const QString& own) { return recoveryState(5, own); }},
                    FormCase{"BeyondTheFieldLimits",
                             [](const QString& own) {
                                 MemoryForm form = recoveryState(3, own);
                                 form.setText("MemXingMing", std::string(5000, 'x'));
                                 // Three times the 100,000 characters that a resume may hold, so a
                                 // text cut at the limit on its way would come back shorter.
                                 form.setText("MemJianLi", std::string(300'000, 'y'));
                                 return form;
                             }},
                    FormCase{"NeverSaved",
                             [](const QString&) {
                                 MemoryForm form;
                                 form.state.editMode = EditMode::Add;
                                 form.setText("MemXingMing", G("新表 ") + "\"quoted\"");
                                 form.setText("MemQuanRiBiYe1", G("第一行\r\n第二行"));
                                 return form;
                             }},
                    FormCase{"OutsideGbk",
                             [](const QString& own) {
                                 MemoryForm form = recoveryState(3, own);
                                 form.setText("MemXingMing", gbk::fromUtf8("王𠀀"));
                                 return form;
                             }}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

TEST_F(RecoveryTest, AnEntryKeepsTheFilesOfItsNewestStateOnly)
{
    const QString entry = path("entry");
    writeRecoveryEntry(entry, {recoveryState(2, formPath()), QDateTime::currentDateTimeUtc()}, 1);
    EXPECT_EQ(filesIn(entry), QStringList({"1.Pic", "1.lrm", "entry.json"}));
    writeRecoveryEntry(entry, {recoveryState(3, formPath()), QDateTime::currentDateTimeUtc()}, 1);
    EXPECT_EQ(filesIn(entry), QStringList({"2.lrm", "entry.json"}));
    // The record is a form as any reader opens it.
    MemoryForm record;
    loadLrmTexts(record, entry + "/2.lrm");
    EXPECT_EQ(record.text("MemJianLi"), recoveryState(3, formPath()).text("MemJianLi"));
}

// While one store holds its session, another on the same root must neither offer the entry nor
// call it damaged, and the entry must still load whole afterwards.
TEST_F(RecoveryTest, ARunningProgramsEntriesAreNotOffered)
{
    RecoveryStore running(storeRoot());
    const QString entry = running.newEntry();
    running.write(entry, {recoveryState(1, formPath()), QDateTime::currentDateTimeUtc()});

    // A second store in the same process locks apart from the first, as a
    // second program does.
    {
        const RecoveryStore other(storeRoot());
        EXPECT_TRUE(other.leftEntries().empty());
        EXPECT_TRUE(other.damagedEntries().empty());
    }
    EXPECT_EQ(recoveryStateNumber(
                  [&] {
                      MemoryForm form;
                      loadRecoveryEntry(entry, form);
                      return form;
                  }(),
                  formPath()),
              1);

    running.remove(entry);
    EXPECT_FALSE(QFile::exists(entry));
    // A write may still be on its way when its entry is removed. If it made the folder again,
    // changes the user had given up would be offered at a later start.
    running.write(entry, {recoveryState(2, formPath()), QDateTime::currentDateTimeUtc()});
    EXPECT_FALSE(QFile::exists(entry)); // a late write of a removed entry writes nothing
}

// The store goes out of scope at the inner brace, as when a program ends in the normal way. The
// root must then be empty, hidden files and locks included.
TEST_F(RecoveryTest, AProgramThatQuitsLeavesNothing)
{
    {
        RecoveryStore store(storeRoot());
        store.write(store.newEntry(), {recoveryState(1, formPath()), QDateTime::currentDateTimeUtc()});
    }
    EXPECT_EQ(filesIn(storeRoot()), QStringList());
    expectOwnFormUntouched();
}

// Follows one entry from the writer's death to its end: a store started earlier does not see it,
// the next one offers it and holds it against a third, adopts it, writes to it and takes it away
// when it closes.
TEST_F(RecoveryTest, AKilledProgramsEntryIsOfferedByTheNextStartOnly)
{
    const std::unique_ptr<QProcess> killed = startWriter(true);
    waitForFirstState(*killed);
    RecoveryStore before(storeRoot()); // started while the writer ran
    EXPECT_TRUE(before.leftEntries().empty());
    // Read before the kill, since QProcess gives 0 once the process has finished.
    const qint64 killedId = killed->processId();
    kill(*killed);
    EXPECT_TRUE(before.leftEntries().empty()); // it neither offers nor removes it

    std::vector<RecoveryEntryInfo> offered;
    QString adopted;
    {
        RecoveryStore next(storeRoot());
        offered = next.leftEntries();
        // Ends the test when nothing is offered, as offered[0] is used from here on.
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].formPath, formPath());
        EXPECT_EQ(offered[0].processId, killedId);
        {
            const RecoveryStore third(storeRoot()); // while `next` holds them, no other program has them
            EXPECT_TRUE(third.leftEntries().empty());
        }
        MemoryForm form;
        loadRecoveryEntry(offered[0].folder, form);
        EXPECT_EQ(recoveryStateNumber(form, formPath()), 1);

        // Adopting moves the entry into this store's own session, so it is no longer on offer and
        // its folder has a new path; the writes that follow have to use the path returned.
        adopted = next.adopt(offered[0]);
        EXPECT_TRUE(adopted.startsWith(next.sessionFolder()));
        EXPECT_TRUE(next.leftEntries().empty());
        next.write(adopted, {recoveryState(2, formPath()), QDateTime::currentDateTimeUtc()});
        // The killed writer made number 1, and the adopting store goes on with 2 instead of
        // starting over. State 2 has a photo, hence 2.Pic.
        EXPECT_EQ(filesIn(adopted), QStringList({"2.Pic", "2.lrm", "entry.json"}));
    }
    // Once adopted, the entry belongs to the store's session and goes with it when the store
    // closes at the brace above.
    EXPECT_FALSE(QFile::exists(adopted));
    const QStringList left = filesIn(storeRoot());
    EXPECT_EQ(left.size(), 2) << left.join(' ').toStdString(); // `before`'s session and its lock
    expectOwnFormUntouched();
}

// Two writers are killed one after the other, and the second one's start must leave the first
// one's entry alone. A store that closes without adopting or discarding leaves both entries for
// the next; discarding empties the list at once and for later stores.
TEST_F(RecoveryTest, LaterKeepsTheEntriesAndDiscardRemovesThem)
{
    for (int run = 0; run < 2; ++run) {
        const std::unique_ptr<QProcess> killed = startWriter(true);
        waitForFirstState(*killed);
        kill(*killed);
    }
    {
        const RecoveryStore later(storeRoot());
        EXPECT_EQ(later.leftEntries().size(), 2u);
    }
    RecoveryStore store(storeRoot());
    ASSERT_EQ(store.leftEntries().size(), 2u);
    for (const RecoveryEntryInfo& entry : store.leftEntries())
        store.discard(entry);
    EXPECT_TRUE(store.leftEntries().empty());
    EXPECT_EQ(RecoveryStore(storeRoot()).leftEntries().size(), 0u);
}

// One sound entry and three broken ones lie side by side, so that a broken one can neither stop
// the store from starting nor hide the good one.
TEST_F(RecoveryTest, ADamagedEntryIsSetAsideAndTheStoreStarts)
{
    {
        const std::unique_ptr<QProcess> killed = startWriter(true);
        waitForFirstState(*killed);
        kill(*killed);
    }
    // A session of a program gone, with an entry whose metadata is damaged,
    // one whose record is missing and one whose first write was cut off.
    const QString session = storeRoot() + "/session-1-dead";
    QDir().mkpath(session + "/garbled");
    QDir().mkpath(session + "/missing");
    QDir().mkpath(session + "/cut");
    QFile garbled(session + "/garbled/entry.json");
    ASSERT_TRUE(garbled.open(QIODevice::WriteOnly));
    // The JSON stops in the middle of a value and cannot be parsed.
    garbled.write("{\"generation\": 1, \"changed\": ");
    garbled.close();
    // Written whole and then robbed of its record, so the metadata is sound but names a file that
    // is not there. This is the first write, hence the number 1.
    writeRecoveryEntry(session + "/missing", {recoveryState(3, formPath()), QDateTime::currentDateTimeUtc()},
                       1);
    QFile::remove(session + "/missing/1.lrm");
    // A record without entry.json: the first write never got as far as its metadata, so there is
    // no former state to give back. Such an entry is not reported as damaged, and its folder is
    // removed.
    QFile cut(session + "/cut/1.lrm");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.close();

    const RecoveryStore store(storeRoot());
    EXPECT_EQ(store.leftEntries().size(), 1u); // the killed writer's entry
    ASSERT_EQ(store.damagedEntries().size(), 2u);
    QStringList damaged;
    // A damaged entry is moved out of its session into the folder "damaged" with its files kept,
    // and is named after the session and the entry, so entries of the same name from different
    // sessions stay apart.
    for (const DamagedRecoveryEntry& entry : store.damagedEntries()) {
        EXPECT_TRUE(entry.folder.startsWith(storeRoot() + "/damaged/")) << entry.folder.toStdString();
        EXPECT_TRUE(QFile::exists(entry.folder + "/entry.json"));
        EXPECT_FALSE(entry.reason.isEmpty());
        damaged << entry.folder.section('/', -1);
    }
    damaged.sort();
    EXPECT_EQ(damaged, QStringList({"session-1-dead-garbled", "session-1-dead-missing"}));
    EXPECT_FALSE(QFile::exists(session + "/cut"));
}

// Killed at random moments while it writes state after state, the writer
// leaves the state it last said it wrote or the one after it, never a mix,
// and the form's own files as they were.
TEST_F(RecoveryTest, AKillDuringAWriteLeavesTheFormerOrTheNewState)
{
    constexpr int kKills = 100;
    int killedMidWay = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const std::unique_ptr<QProcess> writer = startWriter(false);
        waitForFirstState(*writer);
        // From 0 to 39,999 microseconds, so over many rounds the kill falls at different points of
        // the writing.
        QThread::usleep(QRandomGenerator::global()->bounded(40'000));
        // The loop's counter is also called `kill` and hides the function, so the class has to be
        // named.
        RecoveryTest::kill(*writer);
        // Trimming drops the last line break, which would otherwise give an empty last part:
        // "1\n2\n3\n" ends in 3.
        const QList<QByteArray> said = writer->readAllStandardOutput().trimmed().split('\n');
        const int last = said.last().toInt();
        ASSERT_GE(last, 1);

        RecoveryStore next(storeRoot());
        ASSERT_TRUE(next.damagedEntries().empty()) << next.damagedEntries().front().reason.toStdString();
        const std::vector<RecoveryEntryInfo> left = next.leftEntries();
        ASSERT_EQ(left.size(), 1u) << "kill " << kill;
        MemoryForm form;
        loadRecoveryEntry(left.front().folder, form);
        const int state = recoveryStateNumber(form, formPath());
        // A number is printed after its write, so state `last` was complete. A kill between the
        // end of the next write and its line leaves last + 1 whole; a kill during that write may
        // leave either.
        ASSERT_TRUE(state == last || state == last + 1)
            << "kill " << kill << ": " << state << " after " << last;
        // A write cut off leaves a state without metadata or a lock behind.
        const QStringList files = filesIn(left.front().folder);
        // The condition counts as 0 or 1. More than one .lrm file means that a new record was
        // there before the old one was cleared away; a .lock or .saving file means that a write
        // had not finished.
        killedMidWay += files.filter(QRegularExpression("\\.lrm$")).size() > 1 ||
                        !files.filter(QRegularExpression("\\.(lock|saving)$")).isEmpty();
        // Clears the entry away, so that the next round again finds exactly one, that of its own
        // writer.
        next.discard(left.front());
        expectOwnFormUntouched();
    }
    // More than 10 of the 100 kills must have fallen within a write. Otherwise the rounds could
    // pass with kills that came between writes and would say nothing about one cut off.
    EXPECT_GT(killedMidWay, kKills / 10);
}

} // namespace

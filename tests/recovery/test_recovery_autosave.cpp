// A form's autosave: what it writes is the form as it was when the snapshot
// was taken, and its entry goes once the form has nothing unsaved.

#include "recovery/recovery_autosave.h"
#include "recovery_states.h"

#include "document/lrm_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class AutosaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir_.path()).mkpath("forms");
        writeOwnForm(formPath());
        form_ = recoveryState(1, formPath());
    }

    QString formPath() const { return dir_.filePath("forms/own.lrm"); }

    int writtenState(const QString& entry)
    {
        service_.waitForWrites();
        MemoryForm back;
        loadRecoveryEntry(entry, back);
        return recoveryStateNumber(back, formPath());
    }

    QTemporaryDir dir_;
    RecoveryService service_{dir_.filePath("recovery")};
    MemoryForm form_;
};

TEST_F(AutosaveTest, WritesTheFormAsTheSnapshotFoundIt)
{
    RecoveryAutosave autosave(service_, form_);
    autosave.writeNow();
    EXPECT_TRUE(autosave.entry().isEmpty()); // nothing changed, nothing written

    autosave.formChanged(true);
    autosave.writeNow();
    const QString entry = autosave.entry();
    ASSERT_FALSE(entry.isEmpty());
    form_ = recoveryState(2, formPath()); // typed on while the write runs
    EXPECT_EQ(writtenState(entry), 1);

    autosave.formChanged(true);
    autosave.writeNow();
    EXPECT_EQ(autosave.entry(), entry); // one entry for the form's life
    EXPECT_EQ(writtenState(entry), 2);
}

TEST_F(AutosaveTest, WritesAPauseAfterTheLastChange)
{
    RecoveryAutosave autosave(service_, form_);
    autosave.formChanged(true);
    QElapsedTimer waited;
    waited.start();
    while (autosave.entry().isEmpty() && waited.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_FALSE(autosave.entry().isEmpty());
    EXPECT_EQ(writtenState(autosave.entry()), 1);
}

TEST_F(AutosaveTest, TheEntryGoesWhenNothingIsUnsavedOrTheFormGoes)
{
    QString entry;
    {
        RecoveryAutosave autosave(service_, form_);
        autosave.formChanged(true);
        autosave.writeNow();
        entry = autosave.entry();
        service_.waitForWrites();
        ASSERT_TRUE(QFile::exists(entry));

        autosave.formChanged(false); // saved, or undone to the saved text
        service_.waitForWrites();
        EXPECT_FALSE(QFile::exists(entry));
        EXPECT_TRUE(autosave.entry().isEmpty());

        autosave.formChanged(true);
        autosave.writeNow();
        entry = autosave.entry();
        service_.waitForWrites();
        ASSERT_TRUE(QFile::exists(entry));
    }
    service_.waitForWrites();
    EXPECT_FALSE(QFile::exists(entry)); // closed: "不保存"
}

} // namespace

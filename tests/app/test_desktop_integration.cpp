// The program on the desktop: every form of the command line opens, and forms
// opened or saved join the desktop's recent files.

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "app/prompts/desktop_recent_files.h"
#include "scoped_environment.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The path starts from the source directory that the build passes in, so the tests find the form
// whatever directory they are run from.
QString exampleForm()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
}

// GoogleTest constructs the fixture anew for each test, so each one starts with an empty data
// directory and no list. XDG_DATA_HOME points there, which keeps test entries out of the list of
// the user who runs the tests.
class RecentFilesTest : public testing::Test {
protected:
    QString listPath() const { return data_.filePath(QStringLiteral("recently-used.xbel")); }

    // Parses the file again on each call, so a caller sees what is on disk now. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    QDomDocument list() const
    {
        QFile file(listPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QDomDocument document;
        // No namespace processing is asked for, so prefixed names such as "mime:mime-type" are
        // found below as plain tag names.
        EXPECT_TRUE(document.setContent(&file));
        return document;
    }

    QList<QDomElement> bookmarks() const
    {
        QList<QDomElement> found;
        const QDomElement root = list().documentElement();
        for (QDomElement entry = root.firstChildElement(QStringLiteral("bookmark")); !entry.isNull();
             entry = entry.nextSiblingElement(QStringLiteral("bookmark")))
            found << entry;
        return found;
    }

    // Must stay declared before home_, whose initialiser takes its path. Members are destroyed in
    // reverse order, so home_ goes while the directory still exists.
    QTemporaryDir data_;
    ScopedEnvironment home_{"XDG_DATA_HOME", data_.path().toUtf8()};
};

TEST_F(RecentFilesTest, FormJoinsTheListWithItsTypeAndProgram)
{
    ASSERT_TRUE(velmora::addDesktopRecentFile(exampleForm()));
    const QList<QDomElement> entries = bookmarks();
    ASSERT_EQ(entries.size(), 1);
    // The href is a URL, in which the form's Chinese name may be percent-encoded; turned back into
    // a local path it compares with the name as written.
    EXPECT_EQ(QUrl(entries[0].attribute(QStringLiteral("href"))).toLocalFile(), exampleForm());
    EXPECT_FALSE(entries[0].attribute(QStringLiteral("added")).isEmpty());
    const QDomElement metadata =
        entries[0].firstChildElement(QStringLiteral("info")).firstChildElement(QStringLiteral("metadata"));
    EXPECT_EQ(metadata.firstChildElement(QStringLiteral("mime:mime-type")).attribute(QStringLiteral("type")),
              QStringLiteral("application/x-velmora-lrm"));
    const QDomElement application = metadata.firstChildElement(QStringLiteral("bookmark:applications"))
                                        .firstChildElement(QStringLiteral("bookmark:application"));
    EXPECT_EQ(application.attribute(QStringLiteral("name")), QStringLiteral("Velmora"));
    EXPECT_EQ(application.attribute(QStringLiteral("exec")), QStringLiteral("'velmora %u'"));
    EXPECT_EQ(application.attribute(QStringLiteral("count")), QStringLiteral("1"));
    EXPECT_EQ(list().documentElement().attribute(QStringLiteral("xmlns:bookmark")),
              QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"));
}

TEST_F(RecentFilesTest, FormOpenedAgainIsOneEntryCountedTwice)
{
    ASSERT_TRUE(velmora::addDesktopRecentFile(exampleForm()));
    // The second call has to find the entry of the first by its file and raise the count from 1 to
    // 2 instead of appending another bookmark.
    ASSERT_TRUE(velmora::addDesktopRecentFile(exampleForm()));
    const QList<QDomElement> entries = bookmarks();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]
                  .firstChildElement(QStringLiteral("info"))
                  .firstChildElement(QStringLiteral("metadata"))
                  .firstChildElement(QStringLiteral("bookmark:applications"))
                  .firstChildElement(QStringLiteral("bookmark:application"))
                  .attribute(QStringLiteral("count")),
              QStringLiteral("2"));
}

TEST_F(RecentFilesTest, EntriesOfOtherProgramsStay)
{
    QFile file(listPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
        "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "<bookmark href=\"file:///home/user/notes.txt\" added=\"2020-01-01T00:00:00Z\" "
        "modified=\"2020-01-01T00:00:00Z\" visited=\"2020-01-01T00:00:00Z\"/>\n"
        "</xbel>\n");
    file.close();
    ASSERT_TRUE(velmora::addDesktopRecentFile(exampleForm()));
    const QList<QDomElement> entries = bookmarks();
    ASSERT_EQ(entries.size(), 2);
    // The foreign entry keeps its place before the new one, and its time stamps are not renewed
    // when the list is written again.
    EXPECT_EQ(entries[0].attribute(QStringLiteral("href")), QStringLiteral("file:///home/user/notes.txt"));
    EXPECT_EQ(entries[0].attribute(QStringLiteral("modified")), QStringLiteral("2020-01-01T00:00:00Z"));
}

TEST_F(RecentFilesTest, ListThatIsNoXbelIsLeftAlone)
{
    // The text breaks off inside an attribute, so it is not well-formed XML. The call must then
    // return false and leave the bytes as they are, since rewriting would lose what the list held.
    QFile file(listPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<xbel version=\"1.0\"><bookmark href=");
    file.close();
    EXPECT_FALSE(velmora::addDesktopRecentFile(exampleForm()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<xbel version=\"1.0\"><bookmark href="));
}

TEST_F(RecentFilesTest, OpeningAFormInTheProgramAddsIt)
{
    velmora::MainWindow window;
    window.show();
    ASSERT_NE(window.openLrm(exampleForm()), nullptr);
    ASSERT_EQ(bookmarks().size(), 1);
    EXPECT_EQ(QUrl(bookmarks()[0].attribute(QStringLiteral("href"))).toLocalFile(), exampleForm());
}

TEST(MainWindowForms, EveryFormOfTheCommandLineOpens)
{
    QTemporaryDir forms;
    ASSERT_TRUE(QFile::copy(exampleForm(), forms.filePath(QStringLiteral("a.lrm"))));
    ASSERT_TRUE(QFile::copy(exampleForm(), forms.filePath(QStringLiteral("b.lrm"))));
    velmora::MainWindow window(
        {forms.filePath(QStringLiteral("a.lrm")), forms.filePath(QStringLiteral("b.lrm"))});
    window.show();
    QElapsedTimer waited;
    waited.start();
    // The forms may open only once the event loop runs, so it is run in slices of 20 ms. The wait
    // ends with the second window or after ten seconds, and the check below decides.
    while (window.editorWindows().size() < 2 && waited.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_EQ(window.editorWindows().size(), 2);
}

} // namespace

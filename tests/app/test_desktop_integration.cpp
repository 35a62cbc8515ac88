// The program on the desktop: every form of the command line opens, a second
// start hands its forms to the running program, and forms opened or saved
// join the desktop's recent files.

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "app/main/single_instance.h"
#include "app/prompts/desktop_recent_files.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString exampleForm()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
}

// Sets an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment() { qputenv(name_, old_); }

private:
    const char* name_;
    QByteArray old_;
};

class RecentFilesTest : public testing::Test {
protected:
    QString listPath() const { return data_.filePath(QStringLiteral("recently-used.xbel")); }

    QDomDocument list() const
    {
        QFile file(listPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QDomDocument document;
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

    QTemporaryDir data_;
    ScopedEnvironment home_{"XDG_DATA_HOME", data_.path().toUtf8()};
};

TEST_F(RecentFilesTest, FormJoinsTheListWithItsTypeAndProgram)
{
    ASSERT_TRUE(velmora::addDesktopRecentFile(exampleForm()));
    const QList<QDomElement> entries = bookmarks();
    ASSERT_EQ(entries.size(), 1);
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
    EXPECT_EQ(entries[0].attribute(QStringLiteral("href")), QStringLiteral("file:///home/user/notes.txt"));
    EXPECT_EQ(entries[0].attribute(QStringLiteral("modified")), QStringLiteral("2020-01-01T00:00:00Z"));
}

TEST_F(RecentFilesTest, ListThatIsNoXbelIsLeftAlone)
{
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

class SingleInstanceTest : public testing::Test {
protected:
    QTemporaryDir runtime_;
    ScopedEnvironment runtimeDir_{"XDG_RUNTIME_DIR", runtime_.path().toUtf8()};
    const QString name_ = QStringLiteral("velmora-test-display");
};

TEST_F(SingleInstanceTest, SecondProgramHandsItsFormsToTheRunningOne)
{
    velmora::SingleInstance running(nullptr, name_);
    ASSERT_FALSE(running.handOverOrListen({}));
    QSignalSpy received(&running, &velmora::SingleInstance::formsReceived);

    // The second program, started in the forms' folder with relative names
    // and one after "--" that looks like an option.
    QTemporaryDir forms;
    for (const QString& name : {QStringLiteral("a.lrm"), QStringLiteral("b.lrm"), QStringLiteral("-c.lrm")})
        ASSERT_TRUE(QFile::copy(exampleForm(), forms.filePath(name)));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral("test-display"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(forms.path());
    second.start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("a.lrm"), QStringLiteral("b.lrm"),
                                                   QStringLiteral("--"), QStringLiteral("-c.lrm")});
    ASSERT_TRUE(received.wait(20000)) << "the second program handed nothing over";
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{forms.filePath(QStringLiteral("a.lrm")), forms.filePath(QStringLiteral("b.lrm")),
                           forms.filePath(QStringLiteral("-c.lrm"))}));
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second program goes on running";
    EXPECT_EQ(second.exitCode(), 0);
}

TEST_F(SingleInstanceTest, SocketLeftByACrashedProgramIsTakenOver)
{
    velmora::SingleInstance instance(nullptr, name_);
    QFile stale(instance.socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ASSERT_FALSE(instance.handOverOrListen({}));
    QLocalSocket client;
    client.connectToServer(instance.socketPath());
    EXPECT_TRUE(client.waitForConnected(2000));
}

TEST_F(SingleInstanceTest, SocketIsTheUsersAlone)
{
    velmora::SingleInstance instance(nullptr, name_);
    ASSERT_FALSE(instance.handOverOrListen({}));
    EXPECT_EQ(QFileInfo(instance.socketPath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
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
    while (window.editorWindows().size() < 2 && waited.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_EQ(window.editorWindows().size(), 2);
}

} // namespace

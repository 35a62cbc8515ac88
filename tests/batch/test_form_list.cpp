/*
 * Checks how a folder's forms are found and put in order. An order file in the folder lists names
 * that come first; the rest follow by Chinese collation with numbers compared by value. The tests
 * cover the ordering alone, the order file's format down to its bytes, the walk through real
 * temporary folders with links and subfolders, and the expansion of paths given as arguments.
 */
#include "batch/form_list.h"

#include "base/error.h"
#include "files/file_path.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <random>

using namespace velmora;

namespace {

// Makes an empty file along with its parent folders, so the listing tests rest on names and not on
// content. A failed ASSERT leaves only this helper; the calling test goes on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(AgendaOrder, ListedNamesFirstThenTheRestByName)
{
    struct Case {
        QStringList names, order, expected;
    };
    // Names in the order that are not in the folder are skipped without leaving a gap.
    const Case cases[] = {
        {{"b.lrm", "a.lrm", "c.lrm"}, {}, {"a.lrm", "b.lrm", "c.lrm"}},
        {{"b.lrm", "a.lrm", "c.lrm"}, {"c.lrm", "a.lrm"}, {"c.lrm", "a.lrm", "b.lrm"}},
        {{"a.lrm"}, {"gone.lrm", "a.lrm"}, {"a.lrm"}},
        // Chinese names in pinyin order, numbers by value.
        {{"张三.lrm", "李四.lrm", "王五.lrm"}, {}, {"李四.lrm", "王五.lrm", "张三.lrm"}},
        {{"10.lrm", "9.lrm", "100.lrm"}, {}, {"9.lrm", "10.lrm", "100.lrm"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applyAgendaOrder(c.names, c.order), c.expected) << c.names.join(' ').toStdString();
}

// Thousands of names are put in order in parts on several threads: the
// order must be that of one stable sort by the same rules, at every size
// around the parts' bounds, with and without an order file.
TEST(AgendaOrder, ThousandsOfNamesComeInTheOrderOfOneSort)
{
    struct Case {
        const char* name;
        qsizetype names;
        qsizetype ordered; // how many of them the order file lists
    };
    // 4095 and 4096 lie on either side of the first split into parts. If that bound moves, these
    // sizes must move with it, or the test no longer reaches the edge.
    const Case cases[] = {
        {"few", 300, 0},           {"just one part", 4095, 0}, {"two parts", 4096, 0},
        {"three parts", 6200, 40}, {"four parts", 9001, 0},    {"more than four", 20000, 500},
    };
    const QStringList surnames{"张", "李", "王", "曾", "赵", "欧阳", "Zhang", "li"};
    const QStringList given{"明远", "三", "", "小红", "建国"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed seed gives the same names on each run, so a failure can be repeated.
        std::mt19937 random(7);
        QStringList names;
        // The running number at the end makes each name unique, so an entry in the order stands
        // for exactly one name.
        for (qsizetype i = 0; i < c.names; ++i)
            names << surnames[random() % surnames.size()] + given[random() % given.size()] +
                         QString::number(random() % 1000) + QStringLiteral("_%1.lrm").arg(i);
        QStringList order; // every so many names, from the end
        // The step spreads the entries over the whole list: 6200 names with 40 listed gives every
        // 155th, from index 6199 down to 154. With none listed the body never runs, so nothing is
        // divided by zero.
        for (qsizetype i = 0; i < c.ordered; ++i)
            order << names[names.size() - 1 - i * (names.size() / c.ordered)];

        QHash<QString, qsizetype> rank;
        for (qsizetype i = 0; i < order.size(); ++i)
            rank.insert(order[i], i);
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setNumericMode(true);
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
            const qsizetype rankA = rank.value(a, order.size());
            const qsizetype rankB = rank.value(b, order.size());
            if (rankA != rankB)
                return rankA < rankB;
            // Unlisted names share the rank order.size(), which puts them after the listed ones,
            // and only they are compared by the collator. Names it finds equal keep their input
            // order, because the sort is stable.
            return rankA == order.size() && collator.compare(a, b) < 0;
        });
        EXPECT_EQ(applyAgendaOrder(names, order), expected);
    }
}

TEST(AgendaOrder, FileRoundTripsAndToleratesBomAndBlankLines)
{
    QTemporaryDir dir;
    // A folder without an order file has an empty order; that is no error.
    EXPECT_TRUE(readAgendaOrder(dir.path()).isEmpty());
    writeAgendaOrder(dir.path(), {"王五.lrm", "sub/李四.lrm"});
    EXPECT_EQ(readAgendaOrder(dir.path()), QStringList({"王五.lrm", "sub/李四.lrm"}));

    QFile file(dir.filePath(kAgendaOrderFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split after the BOM because the "b" that follows is a hex digit and would be
    // read as part of the \xBF escape.
    file.write("\xEF\xBB\xBF"
               "b.lrm\r\n\r\n \t \na.lrm\n");
    file.close();
    EXPECT_EQ(readAgendaOrder(dir.path()), QStringList({"b.lrm", "a.lrm"}));
}

// Names that are no UTF-8 (GBK, a stray byte), hold a line break or start
// with a space keep their place: the file holds their bytes.
TEST(AgendaOrder, NamesKeepTheirBytes)
{
    QTemporaryDir dir;
    const QByteArray names[] = {"\xd5\xc5\xc3\xf7\xd4\xb6.lrm", "bad\xff.lrm", "two\nlines.lrm", " lead.lrm",
                                "back\\slash.lrm"};
    QStringList order;
    for (const QByteArray& name : names) {
        const QByteArray path = nativePath(dir.path()) + '/' + name;
        // The plain system call takes the name's bytes as they are, with no conversion from a
        // QString on the way.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name.toStdString();
        ::close(fd);
        // Prepending reverses the list, so the order expected below is not simply the one in which
        // the files were made.
        order.prepend(pathFromNative(std::string_view(name.constData(), std::size_t(name.size()))));
    }
    writeAgendaOrder(dir.path(), order);
    EXPECT_EQ(readAgendaOrder(dir.path()), order);
    // This holds only if a name read from the order file equals the same name read from the
    // folder, odd bytes included.
    EXPECT_EQ(listFolderForms(dir.path(), false), order);

    QFile file(dir.filePath(kAgendaOrderFileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each name takes one line, so a line break inside a name is written as a backslash and "n",
    // and a real backslash is doubled to tell the two apart. Other bytes are written unchanged.
    EXPECT_EQ(file.readAll(), QByteArray("back\\\\slash.lrm\n lead.lrm\ntwo\\nlines.lrm\nbad\xff.lrm\n"
                                         "\xd5\xc5\xc3\xf7\xd4\xb6.lrm\n"));
    for (const QByteArray& name : names) // names QTemporaryDir cannot remove
        ::unlink((nativePath(dir.path()) + '/' + name).constData());
}

TEST(FolderForms, ListsLrmFilesInAgendaOrderOptionallyWithSubfolders)
{
    QTemporaryDir dir;
    for (const char* name :
         {"b.lrm", "a.LRM", "c.lrm", "notes.txt", "a.Pic", "sub/d.lrm", "sub/deeper/e.lrm"})
        touch(dir.filePath(name));
    // The extension matches in either case, and subfolders are left out unless asked for.
    EXPECT_EQ(listFolderForms(dir.path()), QStringList({"a.LRM", "b.lrm", "c.lrm"}));
    EXPECT_EQ(listFolderForms(dir.path(), true),
              QStringList({"a.LRM", "b.lrm", "c.lrm", "sub/d.lrm", "sub/deeper/e.lrm"}));

    writeAgendaOrder(dir.path(), {"sub/d.lrm", "c.lrm"});
    EXPECT_EQ(listFolderForms(dir.path(), true),
              QStringList({"sub/d.lrm", "c.lrm", "a.LRM", "b.lrm", "sub/deeper/e.lrm"}));
    // Without subfolders the order's entry for sub/d.lrm has no match and is passed over; the
    // entry after it still counts.
    EXPECT_EQ(listFolderForms(dir.path()), QStringList({"c.lrm", "a.LRM", "b.lrm"}));

    EXPECT_THROW(listFolderForms(dir.filePath("missing")), Error);
}

// The folder's own entry types decide most entries; links are followed.
TEST(FolderForms, ListsLinksToFormsButNoFolderOrBrokenLinkNamedLikeOne)
{
    QTemporaryDir dir;
    // folder.lrm is a real folder with a form's name: it is not listed itself, but the form inside
    // it is found.
    for (const char* name : {"a.lrm", "folder.lrm/b.lrm", "sub/c.lrm"})
        touch(dir.filePath(name));
    ASSERT_TRUE(QFile::link(dir.filePath("a.lrm"), dir.filePath("link.lrm")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone.lrm"), dir.filePath("broken.lrm")));
    QTemporaryDir outside; // a folder a link leads to outside is never walked
    touch(outside.filePath("d.lrm"));
    // The link's name looks like a form but leads to a folder, so it must neither be listed nor
    // bring in d.lrm.
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath("linked.lrm")));
    EXPECT_EQ(listFolderForms(dir.path()), QStringList({"a.lrm", "link.lrm"}));
    EXPECT_EQ(listFolderForms(dir.path(), true),
              QStringList({"a.lrm", "folder.lrm/b.lrm", "link.lrm", "sub/c.lrm"}));
}

TEST(FolderForms, ArgumentsKeepTheirOrderAndFoldersExpandInPlace)
{
    QTemporaryDir dir;
    for (const char* name : {"folder/y.lrm", "folder/x.lrm", "z.lrm"})
        touch(dir.filePath(name));
    const QString folder = dir.filePath("folder");
    // A missing path stays at its place in the list and is not dropped. The folder's forms come by
    // name, x before y, although y was made first.
    EXPECT_EQ(expandFormArguments({dir.filePath("z.lrm"), folder, dir.filePath("missing.lrm")}),
              QStringList({dir.filePath("z.lrm"), folder + "/x.lrm", folder + "/y.lrm",
                           dir.filePath("missing.lrm")}));
}

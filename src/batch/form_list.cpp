#include "batch/form_list.h"

#include "base/error.h"
#include "files/atomic_save.h"
#include "files/capped_file.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QCollator>
#include <QDir>
#include <QHash>

#include <algorithm>
#include <future>
#include <iterator>
#include <vector>

namespace velmora {

namespace {

// An order file names forms, a few dozen bytes each.
constexpr qint64 kMaxAgendaOrderBytes = 4 * 1024 * 1024;

// Fewer names than twice this are put in order on the calling thread.
constexpr qsizetype kNamesPerPart = 2048;
constexpr qsizetype kMaxParts = 4;

QString orderFilePath(const QString& folder)
{
    return QDir(folder).filePath(kAgendaOrderFileName);
}

// A name is written as its bytes, as the folder holds it (GBK names too),
// a line each: a line break in a name is written \n, a backslash \\.
QByteArray escapedName(const QByteArray& name)
{
    QByteArray escaped;
    for (const char c : name)
        escaped += c == '\\'   ? QByteArray("\\\\")
                   : c == '\n' ? QByteArray("\\n")
                   : c == '\r' ? QByteArray("\\r")
                               : QByteArray(1, c);
    return escaped;
}

QByteArray unescapedName(const QByteArray& line)
{
    QByteArray name;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            name += line[i];
            continue;
        }
        const char next = line[++i];
        name += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return name;
}

} // namespace

QStringList readAgendaOrder(const QString& folder)
{
    const QString path = orderFilePath(folder);
    if (!fileStatus(path).exists())
        return {};
    const CappedRead read = readFileCapped(path, kMaxAgendaOrderBytes);
    if (!read.ok())
        throw Error(QStringLiteral("无法读取 %1：%2")
                        .arg(QDir::toNativeSeparators(path), read.status == CappedRead::Status::TooLarge
                                                                 ? QStringLiteral("文件过大")
                                                                 : read.errorString)
                        .toStdString());
    QByteArray bytes = read.bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList names;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) // written on Windows
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QByteArray name = unescapedName(line);
        names.append(pathFromNative(std::string_view(name.constData(), std::size_t(name.size()))));
    }
    return names;
}

void writeAgendaOrder(const QString& folder, const QStringList& names)
{
    QByteArray bytes;
    for (const QString& name : names)
        bytes += escapedName(nativePath(name)) + '\n';
    saveFilesAtomically({{orderFilePath(folder), bytes}});
}

QStringList applyAgendaOrder(const QStringList& names, const QStringList& order)
{
    QHash<QString, qsizetype> rank;
    for (qsizetype i = 0; i < order.size(); ++i)
        rank.insert(order[i], i);
    const qsizetype unranked = order.size();

    // Each name's collation key is made once: comparing keys is a fraction
    // of comparing names, which thousands of forms are compared a dozen
    // times each.
    struct Entry {
        qsizetype rank;
        QCollatorSortKey key;
        const QString* name;
    };
    const auto before = [unranked](const Entry& a, const Entry& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.rank == unranked && a.key.compare(b.key) < 0;
    };
    // Thousands of names are put in order in parts on threads of their
    // own, each with its own collator, and the parts merged.
    const qsizetype parts = std::clamp<qsizetype>(names.size() / kNamesPerPart, 1, kMaxParts);
    const auto sortPart = [&](qsizetype part) {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setNumericMode(true);
        const qsizetype begin = names.size() * part / parts;
        const qsizetype end = names.size() * (part + 1) / parts;
        std::vector<Entry> entries;
        entries.reserve(std::size_t(end - begin));
        for (qsizetype i = begin; i < end; ++i)
            entries.push_back({rank.value(names[i], unranked), collator.sortKey(names[i]), &names[i]});
        std::stable_sort(entries.begin(), entries.end(), before);
        return entries;
    };
    std::vector<std::future<std::vector<Entry>>> others;
    for (qsizetype part = 1; part < parts; ++part)
        others.push_back(std::async(std::launch::async, sortPart, part));
    std::vector<Entry> entries = sortPart(0);
    for (std::future<std::vector<Entry>>& other : others) {
        std::vector<Entry> part = other.get();
        std::vector<Entry> merged;
        merged.reserve(entries.size() + part.size());
        // Ties go to the earlier part, so the order is that of one stable sort.
        std::merge(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()),
                   std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()),
                   std::back_inserter(merged), before);
        entries = std::move(merged);
    }
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Entry& entry : entries)
        sorted.append(*entry.name);
    return sorted;
}

QStringList listFolderForms(const QString& folder, bool recursive)
{
    // Listed by the bytes of the names: forms copied from Windows often
    // carry GBK names.
    return applyAgendaOrder(listFolderFiles(folder, u".lrm", recursive), readAgendaOrder(folder));
}

QStringList expandFormArguments(const QStringList& arguments, bool recursive)
{
    QStringList forms;
    for (const QString& argument : arguments) {
        if (fileStatus(argument).kind != FileStatus::Kind::Folder) {
            forms.append(argument);
            continue;
        }
        const QDir dir(argument);
        for (const QString& name : listFolderForms(argument, recursive))
            forms.append(dir.filePath(name));
    }
    return forms;
}

} // namespace velmora

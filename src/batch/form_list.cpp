#include "batch/form_list.h"

#include "base/error.h"
#include "files/atomic_save.h"
#include "files/capped_file.h"
#include "files/file_system.h"

#include <QCollator>
#include <QDir>
#include <QHash>

#include <algorithm>

namespace velmora {

namespace {

// An order file names forms, a few dozen bytes each.
constexpr qint64 kMaxAgendaOrderBytes = 4 * 1024 * 1024;

QString orderFilePath(const QString& folder)
{
    return QDir(folder).filePath(kAgendaOrderFileName);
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
    QString text = QString::fromUtf8(read.bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList names;
    for (const QString& line : text.split(u'\n')) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void writeAgendaOrder(const QString& folder, const QStringList& names)
{
    QByteArray bytes;
    for (const QString& name : names)
        bytes += name.toUtf8() + '\n';
    saveFilesAtomically({{orderFilePath(folder), bytes}});
}

QStringList applyAgendaOrder(const QStringList& names, const QStringList& order)
{
    QHash<QString, qsizetype> rank;
    for (qsizetype i = 0; i < order.size(); ++i)
        rank.insert(order[i], i);

    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) {
        const qsizetype rankA = rank.value(a, order.size());
        const qsizetype rankB = rank.value(b, order.size());
        if (rankA != rankB)
            return rankA < rankB;
        return rankA == order.size() && collator.compare(a, b) < 0;
    });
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

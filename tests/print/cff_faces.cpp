/*
 * Runs fc-list through the shell and turns its output, a path and a colon on each line, into a
 * sorted list of distinct paths.
 */
#include "cff_faces.h"

#include <QString>

#include <cstdio>
#include <memory>

QStringList fontFilesOf(const char* pattern)
{
    const QByteArray command = QByteArray("fc-list '") + pattern + "' file 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> list(popen(command.constData(), "r"), pclose);
    if (!list)
        return {};
    QByteArray output;
    char buffer[4096];
    for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, list.get())) > 0;)
        output.append(buffer, qsizetype(read));
    QStringList files;
    // A line such as "/a/b.otf: " gives "/a/b.otf"; one without the colon is passed over.
    for (const QByteArray& line : output.split('\n'))
        if (const QByteArray file = line.trimmed(); file.endsWith(':'))
            files << QString::fromUtf8(file.chopped(1));
    files.removeDuplicates();
    files.sort();
    return files;
}

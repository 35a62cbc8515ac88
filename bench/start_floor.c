/* The floor of one "velmora-cli export": a static C program that does the
 * same file work and nothing else. It reads the form, its photo and the Word
 * template, writes a document of the template's size into a temporary file
 * beside the target, flushes it, renames it into place and flushes the
 * folder.
 *
 * Usage: start_floor FORM.lrm FORM.Pic TEMPLATE OUT */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 20];

static long readAll(const char* path)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1;
    long total = 0;
    for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;)
        total += got;
    close(file);
    return total;
}

int main(int argc, char* argv[])
{
    if (argc != 5)
        return 2;
    const long form = readAll(argv[1]);
    const long photo = readAll(argv[2]);
    const long template = readAll(argv[3]);
    if (form < 0 || photo < 0 || template < 0)
        return 1;
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.tmp", argv[4]);
    const int out = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const long size = template + photo;
    memset(buffer, 'x', sizeof buffer);
    for (long left = size; left > 0; left -= (long)sizeof buffer)
        if (write(out, buffer, left < (long)sizeof buffer ? (size_t)left : sizeof buffer) < 0)
            return 1;
    if (fsync(out) != 0 || close(out) != 0 || rename(temporary, argv[4]) != 0)
        return 1;
    char folder[4096];
    snprintf(folder, sizeof folder, "%s", argv[4]);
    char* slash = strrchr(folder, '/');
    if (slash)
        *slash = '\0';
    const int directory = open(slash ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return directory >= 0 && fsync(directory) == 0 ? 0 : 1;
}

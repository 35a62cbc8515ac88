#pragma once

// A program run to its end as a benchmark's peer or subject: its output
// thrown away, its wall time, its CPU and its peak memory as the kernel
// counted them.

#include <QByteArray>
#include <QElapsedTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

struct ProcessRun {
    bool ok = false; ///< it ran and exited 0
    long peakResidentKb = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;    ///< user and system
    double systemSeconds = 0; ///< the kernel's part of it
};

inline ProcessRun runProgram(const std::vector<QByteArray>& arguments)
{
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    // posix_spawn, not fork: a fork copies the benchmark's own page tables,
    // a cost of the benchmark that would be counted to the program.
    posix_spawn_file_actions_t toNull;
    posix_spawn_file_actions_init(&toNull);
    posix_spawn_file_actions_addopen(&toNull, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&toNull, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &toNull, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&toNull);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid)
        return {};
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss, double(wall.nsecsElapsed()) / 1e9,
            seconds(usage.ru_utime) + seconds(usage.ru_stime), seconds(usage.ru_stime)};
}

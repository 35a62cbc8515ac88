// Starting the program with the example form, to the first paint of the
// form's front page, against a Qt Widgets hello world built beside it
// (bench_qt_hello) to the first paint of its label: both as whole processes,
// started in turn, each timed from its start to the moment it reports. The
// platform is QT_QPA_PLATFORM's (offscreen unless set):
//
//     build/bin/bench_startup
//     scripts/with-display.sh build/bin/bench_startup
//
// program_ms and hello_ms are medians of the paired runs, ratio is their
// quotient (at most 1.5 is the aim).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs `arguments` and gives the milliseconds from its start to the
// "painted N" it writes; a negative value when it wrote none.
double millisecondsToPaint(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const long long started = monotonicNanoseconds();
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t got; spawned == 0 && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    const std::size_t at = output.find("painted ");
    if (spawned != 0 || at == std::string::npos)
        return -1;
    return double(std::atoll(output.c_str() + at + 8) - started) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A fresh folder made from `pattern`, removed when the benchmark ends; the
// fallback, which is never removed, where none can be made.
std::string freshFolder(std::string pattern, const std::string& fallback)
{
    static struct Made {
        std::vector<std::string> folders;
        ~Made()
        {
            std::error_code ignored;
            for (const std::string& folder : folders)
                std::filesystem::remove_all(folder, ignored);
        }
    } made;
    if (!::mkdtemp(pattern.data()))
        return fallback;
    made.folders.push_back(pattern);
    return pattern;
}

// Both processes get a fresh home of their own (no settings, no other
// instance to hand the form to), and a fresh runtime folder on a tmpfs where
// there is one, as a desktop session's is (/run/user/UID): on this disk a
// file made there (the hand-over's socket) can wait for the file system
// while other work deletes files.
void useFreshHome()
{
    static std::string home;
    if (!home.empty())
        return;
    home = freshFolder("/tmp/velmora-bench-startup-XXXXXX", "/tmp");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        ::setenv(name, home.c_str(), 1);
    const std::string runtime = freshFolder("/dev/shm/velmora-bench-runtime-XXXXXX", home);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen",
             1);
    ::setenv("VELMORA_REPORT_FIRST_PAINT", "1", 1);
}

void BM_StartToPaintedForm(benchmark::State& state)
{
    useFreshHome();
    const std::vector<std::string> program{VELMORA_PROGRAM, VELMORA_SOURCE_DIR "/examples/张明远.lrm"};
    const std::vector<std::string> hello{VELMORA_QT_HELLO};
    std::vector<double> programMs, helloMs;
    for (auto _ : state) {
        helloMs.push_back(millisecondsToPaint(hello));
        programMs.push_back(millisecondsToPaint(program));
        if (helloMs.back() < 0 || programMs.back() < 0) {
            state.SkipWithError("a process did not report its first paint");
            return;
        }
    }
    state.counters["program_ms"] = median(programMs);
    state.counters["hello_ms"] = median(helloMs);
    state.counters["ratio"] = median(programMs) / median(helloMs);
    state.SetLabel(std::getenv("QT_QPA_PLATFORM"));
}
BENCHMARK(BM_StartToPaintedForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

BENCHMARK_MAIN();

// Start-up of a program with a window, against a baseline program: each is spawned in turn
// (A B A B ...), and for each run this records the CPU time up to the first paint of the
// window (printed by the program itself as "painted: cpu N ms"), the wall time from the spawn
// to that line, and the CPU and wall time of the whole process to its exit (the kernel's own
// accounting of the reaped child). Prints medians and the ratios of the medians, A / B.
// With --exit-only the programs draw nothing (a command-line tool against the sqlite3 shell):
// only the whole process is timed, and a program's output is read and dropped.
//
// usage: bench_startup [--runs N] [--exit-only] -- COMMAND_A ARGS... --vs COMMAND_B ARGS...
// e.g.   bench_startup -- build/release/app/r101host/r101host --server sqlite:demo.db
//            --report modal --close-when-painted --vs build/release/bench/startup/bare_dialog demo.db
//        bench_startup --exit-only -- build/release/app/r101/r101 lines --db year.db --company 1
//            --vs /usr/bin/sqlite3 -readonly -init lines.sql year.db .quit

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Sample {
    double paintCpuMs = -1, paintWallMs = -1, exitCpuMs = 0, exitWallMs = 0;
};

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ms(const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }

bool g_exitOnly = false;

bool runOnce(const std::vector<std::string> &command, Sample &s)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const double start = nowMs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        std::fprintf(stderr, "bench_startup: cannot start %s: %s\n", argv[0], std::strerror(rc));
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        const size_t at = text.find("painted: cpu ");
        if (s.paintWallMs < 0 && at != std::string::npos && text.find('\n', at) != std::string::npos) {
            s.paintWallMs = nowMs() - start;
            s.paintCpuMs = std::atof(text.c_str() + at + 13);
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    s.exitWallMs = nowMs() - start;
    s.exitCpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    if (s.paintWallMs < 0 && !g_exitOnly) {
        std::fprintf(stderr, "bench_startup: %s printed no first paint (exit status %d)\n", argv[0],
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 7;
    std::vector<std::string> a, b;
    std::vector<std::string> *target = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!target && arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!target && arg == "--exit-only")
            g_exitOnly = true;
        else if (!target && arg == "--")
            target = &a;
        else if (target == &a && arg == "--vs")
            target = &b;
        else if (target)
            target->push_back(arg);
    }
    if (a.empty() || b.empty()) {
        std::fprintf(stderr, "usage: bench_startup [--runs N] [--exit-only] -- COMMAND_A ... --vs COMMAND_B ...\n");
        return 2;
    }
    std::vector<Sample> sa, sb;
    Sample warm;
    if (!runOnce(a, warm) || !runOnce(b, warm))   // warm-up: files in the page cache
        return 1;
    for (int i = 0; i < runs; ++i) {
        Sample x, y;
        if (!runOnce(a, x) || !runOnce(b, y))
            return 1;
        sa.push_back(x);
        sb.push_back(y);
    }
    const auto column = [](const std::vector<Sample> &v, double Sample::*field) {
        std::vector<double> out;
        for (const Sample &s : v)
            out.push_back(s.*field);
        return median(out);
    };
    std::printf("medians of %d interleaved runs (ms)        A       B   A / B\n", runs);
    const struct {
        const char *name;
        double Sample::*field;
    } rows[] = { { "CPU to first paint", &Sample::paintCpuMs },
                 { "wall to first paint", &Sample::paintWallMs },
                 { "CPU, whole process", &Sample::exitCpuMs },
                 { "wall, whole process", &Sample::exitWallMs } };
    for (const auto &r : rows) {
        if (g_exitOnly && r.field != &Sample::exitCpuMs && r.field != &Sample::exitWallMs)
            continue;
        const double ma = column(sa, r.field), mb = column(sb, r.field);
        std::printf("%-40s %7.1f %7.1f %7.2f\n", r.name, ma, mb, ma / mb);
    }
    return 0;
}

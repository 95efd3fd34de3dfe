/*
 * Runs the program once in a child process and gathers its exit code, peak memory and both output
 * streams. The child redirects its streams, applies the limits to itself and then executes, so the
 * caller keeps its own limits and user. The parent reads the capture files after the wait, then
 * unlinks them.
 */
#include "hostile/run_cli.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::test {

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

std::vector<std::string> CliRun::ErrLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    // A final newline adds no empty line, so "a\nb\n" gives two entries.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

CliRun RunKorvane(const std::vector<std::string>& args, const CliLimits& limits)
{
    // The child's output goes to files rather than pipes: nothing to drain.
    char outName[] = "/tmp/korvane-cli-out-XXXXXX";
    char errName[] = "/tmp/korvane-cli-err-XXXXXX";
    const int outFd = ::mkstemp(outName);
    const int errFd = ::mkstemp(errName);
    if (outFd < 0 || errFd < 0)
        std::abort();

    std::vector<std::string> argv = {KORVANE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers go into argv's strings, so argv must not change from here on.
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        if (limits.fileSizeLimit != 0) {
            // An ignored signal stays ignored across execv, so a write past the limit fails with
            // EFBIG instead of killing the program.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{limits.fileSizeLimit, limits.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(120);
        }
        if (limits.dropRoot && ::geteuid() == 0) {
            // The user goes last: once root is given up, the groups can no longer be changed.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(121);
        }
        ::execv(cargv[0], cargv.data());
        ::_exit(122);
    }
    CliRun run;
    int status = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        // After death by a signal, exitCode keeps its initial value.
        if (WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
        run.peakMemoryKiB = usage.ru_maxrss;
    }
    ::close(outFd);
    ::close(errFd);
    run.out = Slurp(outName);
    run.err = Slurp(errName);
    ::unlink(outName);
    ::unlink(errName);
    return run;
}

} // namespace korvane::test

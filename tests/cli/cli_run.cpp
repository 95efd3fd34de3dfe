/*
 * Runs a program in a forked child and returns its exit status with the text of both output
 * streams. The child redirects its descriptors to capture files or a pseudo-terminal, applies the
 * folder, user and environment asked for, then execs. The parent drains the terminal if there is
 * one, waits, and only then reads the files. The functions that start korvane just build arguments
 * and options for that one path.
 */
#include "cli_run.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::test {

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Reads the terminal's side until the child has closed its end.
std::string DrainTerminal(int master)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once no process holds the terminal open
    }
    // The terminal turns each line end into "\r\n"; a "\r" of the program's
    // own is then one that no "\n" follows.
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

} // namespace

std::vector<std::string> Result::ErrLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Result RunProgramWith(const std::vector<std::string>& argv, const RunOptions& options)
{
    TempDir capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int master = -1;
    std::string terminal;
    if (options.stderrTo == Stderr::kTerminal) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname(master) == nullptr)
            return {};
        // ptsname returns storage that a later call may overwrite, so the name is copied. A
        // non-empty name also tells the child to open the terminal instead of a file.
        terminal = ::ptsname(master);
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened while still root: an open descriptor keeps its access after the change of user
        // below.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = terminal.empty() ? ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                         : ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
        // Failed set-up shows up as the exit status: 125 for the environment, 126 for the user,
        // 127 for the rest, exec included.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0))
            ::_exit(127);
        constexpr gid_t kNobody = 65534;
        // The user id goes last: once root is given up, the process may no longer change its
        // groups.
        if (options.asNobody && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(126);
        ::close(out);
        ::close(err);
        if (master >= 0)
            ::close(master);
        for (const auto& [name, value] : options.environment) {
            if (value.empty() ? ::unsetenv(name.c_str()) != 0 : ::setenv(name.c_str(), value.c_str(), 1) != 0)
                ::_exit(125);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    Result result;
    if (master >= 0) {
        // Drain before waiting: a child that writes more than the terminal buffers blocks until
        // someone reads, and waitpid would then never return.
        result.err = DrainTerminal(master);
        ::close(master);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return result;
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.out = AsText(ReadFile(outPath));
    if (master < 0)
        result.err = AsText(ReadFile(errPath));
    return result;
}

Result Korvane(std::vector<std::string> args, const std::string& cwd, Stderr stderrTo)
{
    args.insert(args.begin(), KORVANE_EXE);
    RunOptions options;
    options.cwd = cwd;
    options.stderrTo = stderrTo;
    return RunProgramWith(args, options);
}

Result KorvaneAsNobody(std::vector<std::string> args)
{
    args.insert(args.begin(), KORVANE_EXE);
    RunOptions options;
    options.asNobody = true;
    return RunProgramWith(args, options);
}

Result KorvaneWithFileLimit(int kib, std::vector<std::string> args)
{
    // After -c and the script, the next word becomes $0 and the rest $@, so no argument needs
    // quoting. Limit and ignored signal survive exec, and the exit status is korvane's own.
    args.insert(args.begin(), {"/bin/bash", "-c",
                               "ulimit -f " + std::to_string(kib) + "; trap '' XFSZ; exec \"$0\" \"$@\"", KORVANE_EXE});
    return RunProgramWith(args);
}

BmpSpec EightBit(int width, int height, int first)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    // Greys 8 levels apart, so that each entry in use gives a palette word of
    // its own and no kind warns of the picture.
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(8 * (i % 32));
        spec.palette.push_back({grey, grey, grey, 0});
    }
    spec.palette[1] = {255, 128, 0, 0};
    // `first` must not be negative, or the remainder could be too. A 3 × 2 picture from 0 holds 0
    // 1 2 3 4 5; from 5 it holds 5 6 0 1 2 3.
    for (int i = 0; i < width * height; ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>((first + i) % 7));
    return spec;
}

} // namespace korvane::test

/*
 * Starts a program with stdout and stderr sent to two files in a temporary folder, waits for it to
 * end and reads the files back as text. Files, unlike pipes, cannot fill up and block the program
 * while the parent waits. The Windows branch joins the arguments with WindowsCommandLine, while
 * the POSIX branch hands them over as an array.
 */
#include "support/run_program.hpp"

#include "support/bmp_builder.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace korvane::test {

namespace {

// The program's output, lines ending in "\n" on every system: a Windows
// program's text streams end them in "\r\n".
std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
#if defined(_WIN32)
        // Only a "\r" right before "\n" goes: "a\r\n" becomes "a\n", and a lone "\r" stays.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
#endif
        text.push_back(static_cast<char>(bytes[i]));
    }
    return text;
}

#if defined(_WIN32)
HANDLE Inheritable(const std::string& path)
{
    // TRUE marks the handle as inheritable; without it the new process could not write to the
    // file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}
#endif

} // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& cwd)
{
    TempDir capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    ProgramRun run;

#if defined(_WIN32)
    std::string command = WindowsCommandLine(argv);
    HANDLE out = Inheritable(outPath);
    HANDLE err = Inheritable(errPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Without this flag the three handles below are ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    // Under Wine, CreateProcess now and then fails at once in a long test run
    // and succeeds when asked again; the program has not run, so a second
    // try changes nothing that a test checks.
    for (int attempt = 0; attempt < 3 && !started && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE;
         ++attempt)
        started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
    // The child has its own copies by now, so the parent's can go before the wait.
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE)
        CloseHandle(err);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 0;
        if (GetExitCodeProcess(process.hProcess, &status))
            run.status = static_cast<int>(status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
#else
    // Built before the fork, so that the child need not allocate. The pointers lead into argv,
    // which outlives the call.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The folder changes in the child only, and before execv, so a relative argv[0] is looked
        // up from `cwd`.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            (!cwd.empty() && ::chdir(cwd.c_str()) != 0))
            ::_exit(127);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    // A program ended by a signal has no exit status, so run.status stays -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
#endif
    // Read only after the wait, when the program has finished writing.
    run.out = AsText(ReadFile(outPath));
    run.err = AsText(ReadFile(errPath));
    return run;
}

std::string WindowsCommandLine(const std::vector<std::string>& argv)
{
    // Each argument in quotes, with the backslashes before a quote (and
    // before the closing one) doubled.
    std::string command;
    for (const std::string& arg : argv) {
        command += command.empty() ? "\"" : " \"";
        // Backslashes are held back until the next character shows whether they must be doubled.
        std::size_t backslashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // One backslash before a quote becomes three: two for itself and one for the quote.
            // Before any other character the count stays as it was.
            command.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            command.push_back(c);
        }
        // An argument ending in one backslash gets two here; otherwise it would escape the closing
        // quote and run into the next argument.
        command.append(2 * backslashes, '\\');
        command += '"';
    }
    return command;
}

bool UnderWine()
{
#if defined(_WIN32)
    // This handle adds no reference to the module, so there is nothing to free.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

} // namespace korvane::test

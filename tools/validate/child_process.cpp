/*
 * Runs a child process under a time limit and reports how it ended. run_self() starts this same
 * executable again, at the path that self_path() finds; outside Windows it goes through
 * run_program(), on Windows it builds a quoted command line itself. A child that cannot be started
 * throws, while one that fails or hangs is described by the returned ChildEnd.
 */
#include "child_process.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/system.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace validate {

std::string ChildEnd::text() const {
    // Tested first, because after a timeout the other fields do not tell how the child ended by
    // itself.
    if (timed_out) return "it did not end in time and was killed";
    if (normal) return "exit status " + std::to_string(status);
#if defined(_WIN32)
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
    return std::string("exception ") + code;
#else
    return "signal " + std::to_string(status) + " (" + strsignal(status) + ")";
#endif
}

std::string self_path() {
    char path[4096];
#if defined(_WIN32)
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path cut short returns the full buffer size, so that counts as failure.
    if (n == 0 || n >= sizeof path) throw std::runtime_error("cannot tell this program's path");
    return std::string(path, n);
#else
    // readlink() adds no terminating zero and cuts long paths silently, so a completely filled
    // buffer is refused.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path)
        throw std::runtime_error("cannot tell this program's path");
    return std::string(path, static_cast<size_t>(n));
#endif
}

#if defined(_WIN32)
namespace {
// One argument quoted as the C runtime splits a command line.
std::string quoted_argument(const std::string& a) {
    std::string out = "\"";
    // Backslashes are held back until the next character is known, since they are special only
    // before a quote.
    size_t backslashes = 0;
    for (char c : a) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Two backslashes before a quote become five: two escaped pairs and one that escapes the
        // quote.
        if (c == '"') out.append(backslashes * 2 + 1, '\\');
        else out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Doubled so that the last one does not escape the closing quote.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}
}  // namespace

ChildEnd run_self(const std::vector<std::string>& args, int timeout_ms) {
    std::string self = self_path();
    std::string line = quoted_argument(self);
    for (const std::string& a : args) {
        line += ' ';
        line += quoted_argument(a);
    }
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    if (!CreateProcessA(self.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        throw std::runtime_error("cannot start " + self + ": " +
                                 base::windows_error_text(GetLastError()));
    ChildEnd end;
    if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeout_ms)) == WAIT_TIMEOUT) {
        TerminateProcess(pi.hProcess, 1);
        // Termination is asynchronous, so this waits for the real end before the exit code is
        // read.
        WaitForSingleObject(pi.hProcess, INFINITE);
        end.timed_out = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // An exception that ended the process leaves its code as the status.
    end.normal = !end.timed_out && code < 0xC0000000u;
    end.status = static_cast<int>(code);
    return end;
}
#else
ChildEnd run_program(const std::string& program, const std::vector<std::string>& args,
                     int timeout_ms) {
    std::vector<char*> argv;
    // The strings belong to `program` and `args`, which outlive the spawn call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    // The error comes back as the return value, not in errno.
    if (int e = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ); e != 0)
        throw std::runtime_error("cannot start " + program + ": " + base::errno_text(e));
    ChildEnd end;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
        // Returns 0 at once while the child still runs, which lets the loop watch the deadline.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Collects the killed child so that it does not remain as a zombie.
            waitpid(pid, &status, 0);
            end.timed_out = true;
            return end;
        }
        usleep(5000);
    }
    end.normal = WIFEXITED(status);
    // Holds the exit status after a normal end, otherwise the signal's number, as text() expects.
    end.status = end.normal ? WEXITSTATUS(status) : WTERMSIG(status);
    return end;
}

ChildEnd run_self(const std::vector<std::string>& args, int timeout_ms) {
    return run_program(self_path(), args, timeout_ms);
}
#endif

}  // namespace validate

// ksv80-bench: our panel bench on top of the panel host.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "cli.h"

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer that stops the run has found memory misused, most often by the
// module under test: the run ends as a crash does, not as a failed expectation.
extern "C" const char* __asan_default_options() { return "exitcode=3"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=3"; }
#endif

namespace {

// The folder of this executable, or "." if it cannot be told.
std::string executable_folder() {
    char path[4096];
#if defined(_WIN32)
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return ".";
    std::string exe(path, n);
#else
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return ".";
    std::string exe(path, static_cast<size_t>(n));
#endif
    size_t slash = exe.find_last_of("/\\");
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // The same bytes on every target: no "\r\n" in what scenarios print.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    // The build puts the bench in bin/ and the modules in gauges/ beside it.
    std::string modules = executable_folder() + "/../gauges";
    int status = bench::bench_main(args, modules, std::cout, std::cerr);
    std::cout.flush();
    return status;
}

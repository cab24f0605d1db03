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
#include "host/module.h"

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer that stops the run has found memory misused, most often by the
// module under test: the run ends as a crash does, not as a failed expectation.
extern "C" const char* __asan_default_options() { return "exitcode=3"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=3"; }
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // The same bytes on every target: no "\r\n" in what scenarios print.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    // The build puts the bench in bin/ and the modules in gauges/ beside it.
    std::string modules = host::executable_folder() + "/../gauges";
    int status = bench::bench_main(args, modules, std::cout, std::cerr);
    std::cout.flush();
    return status;
}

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
#include "host/host.h"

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

// ksv80-validate: checks any gauge module file, in the manner of a plug-in
// validator: what the file is and carries (nothing of it runs), then each
// gauge of it at run time in a process of its own with seeded hostile token
// values and mouse actions. See kHelp.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

#include "bench/numbers.h"
#include "host/guard.h"
#include "host/system.h"
#include "process.h"
#include "report.h"
#include "runtime.h"
#include "static_checks.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace validate;

constexpr const char* kUsage =
    "usage: ksv80-validate [--strictness 1..10] [--seed N] [--frames N] [--repeat N]\n"
    "                      [--budget-ms MS] [--json FILE] [--out DIR] [--keep-scenarios]\n"
    "                      [--x87 24|53|64] FILE...\n"
    "       ksv80-validate --help | --version\n";

constexpr const char* kHelp =
    "Checks gauge module files: .gau files with the Windows build (under Wine),\n"
    "native modules (.so, their .res beside them) with the native build.\n"
    "\n"
    "Of the file, running none of it: file (a PE32 i386 DLL, or an ELF shared\n"
    "object of this machine), exports (exactly the data records Linkage and\n"
    "ImportTable), export-name, imports (every import resolvable; from\n"
    "strictness 5 only the C runtime and the sound library; from 8 only what the\n"
    "C runtime needs of the system, the sound library by ordinal), version (one\n"
    "version resource with a version and a description), resources (every bitmap\n"
    "decodes).\n"
    "\n"
    "Of each gauge of the gauge list, in a process of its own: load, records,\n"
    "install, bitmaps, mouse-grammar, frames (no crash over N frames of update\n"
    "and draw with seeded token values, NaN, infinities, +-1e300, -0 and 2^31\n"
    "among them, for every token the gauge reads, and seeded clicks, holds and\n"
    "drags over every area and far outside), text-buffers, image-flags (only the\n"
    "hidden bit changes), element-tree and mouse-list (unchanged by frames),\n"
    "registrations (balanced at kill), after-kill (no service call in deinit),\n"
    "fp-control (x87 control word and MXCSR unchanged by every call; with --x87\n"
    "BITS every call starts with that x87 precision control, 24, 53 or 64 bits, as\n"
    "a simulator's 3D driver may leave it, and must end with it; the Windows\n"
    "build sets 53 unless told otherwise, as Windows starts every program), memory and\n"
    "handles (no growth over frames and --repeat install/kill cycles) and time\n"
    "(every call within the budget, enforced by a watchdog).\n"
    "Lower strictness runs fewer checks and milder values; the budget per call is\n"
    "250 ms x (11 - strictness) unless --budget-ms says otherwise.\n"
    "\n"
    "Every finding names its seed and writes a scenario that replays it with\n"
    "ksv80-bench run (into --out DIR, default the current folder);\n"
    "--keep-scenarios writes every gauge's whole run there as well\n"
    "(FILE-gaugeN-run.scn).\n"
    "Prints one line per check, the last \"N passed, M failed\"; --json FILE\n"
    "writes the report. Exit status: 0 no finding, 1 findings, 2 bad usage.\n"
    "Defaults: --strictness 5 --seed 1 --frames 40 --repeat 2.\n";

struct Options {
    int strictness = 5;
    uint64_t seed = 1;
    int frames = 40;
    int repeat = 2;
    std::optional<int> budget_ms;
    std::string json;
    std::string out_dir = ".";
    bool keep_scenarios = false;
    int x87 = 0;  // the x87 precision control of every call into a gauge, 0 as it is
    std::vector<std::string> files;
    // The hidden option of the gauge processes.
    bool gauge_process = false;
    int gauge = 0;
    std::string result_file;
};

struct Usage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int64_t number(const std::string& option, const std::string& text, int64_t min, int64_t max) {
    std::optional<int64_t> n = bench::parse_integer(text);
    if (!n || *n < min || *n > max)
        throw Usage(option + " wants an integer from " + std::to_string(min) + " to " +
                    std::to_string(max) + ", got '" + host::shorten(text) + "'");
    return *n;
}

Options parse(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw Usage(a + " wants a value");
            return args[++i];
        };
        if (a == "--strictness") o.strictness = static_cast<int>(number(a, value(), 1, 10));
        else if (a == "--seed") o.seed = static_cast<uint64_t>(number(a, value(), 0, INT64_MAX));
        else if (a == "--frames") o.frames = static_cast<int>(number(a, value(), 1, 100000));
        else if (a == "--repeat") o.repeat = static_cast<int>(number(a, value(), 1, 1000));
        else if (a == "--budget-ms") o.budget_ms = static_cast<int>(number(a, value(), 1, 600000));
        else if (a == "--json") o.json = value();
        else if (a == "--out") o.out_dir = value();
        else if (a == "--keep-scenarios") o.keep_scenarios = true;
        else if (a == "--x87") {
            const std::string& v = value();
            if (v != "24" && v != "53" && v != "64")
                throw Usage("--x87 wants 24, 53 or 64, got '" + host::shorten(v) + "'");
            o.x87 = std::stoi(v);
        } else if (a == "--gauge-process") {
            o.gauge_process = true;
            o.gauge = static_cast<int>(number(a, value(), 0, 255));
            o.result_file = value();
        } else if (a.size() > 1 && a[0] == '-')
            throw Usage("unknown option '" + host::shorten(a) + "'");
        else o.files.push_back(a);
    }
    if (o.files.empty()) throw Usage("no gauge file given");
    if (o.gauge_process && o.files.size() != 1) throw Usage("a gauge process checks one file");
    return o;
}

int budget(const Options& o) { return o.budget_ms.value_or(250 * (11 - o.strictness)); }

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// The folder the bench finds the module in: the file's own, or above a
// lamps-only/ folder.
std::string bench_folder(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.filename() == "lamps-only") folder = folder.parent_path();
    return folder.empty() ? "." : folder.string();
}

unsigned long process_id() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// Runs the gauge processes of one file; returns the results.
std::vector<Result> runtime_results(const Options& o, const std::string& file) {
    std::vector<Result> out;
    int gauges = 1;
    for (int g = 0; g < gauges; ++g) {
        std::string result_file =
            (std::filesystem::temp_directory_path() /
             ("ksv80-validate-" + std::to_string(process_id()) + "-" +
              std::to_string(std::hash<std::string>{}(file)) + "-" + std::to_string(g) + ".txt"))
                .string();
        std::remove(result_file.c_str());
        std::vector<std::string> args = {"--gauge-process",
                                         std::to_string(g),
                                         result_file,
                                         "--strictness",
                                         std::to_string(o.strictness),
                                         "--seed",
                                         std::to_string(o.seed),
                                         "--frames",
                                         std::to_string(o.frames),
                                         "--repeat",
                                         std::to_string(o.repeat),
                                         "--budget-ms",
                                         std::to_string(budget(o)),
                                         "--out",
                                         o.out_dir,
                                         file};
        if (o.keep_scenarios) args.insert(args.begin(), "--keep-scenarios");
        if (o.x87) args.insert(args.begin(), {"--x87", std::to_string(o.x87)});
        int limit = 30000 + budget(o) * 4;
        limit += static_cast<int>(std::min<int64_t>(int64_t{o.frames} * o.repeat * 10, 600000));
        ChildEnd end = run_self(args, limit);
        std::ifstream in(result_file, std::ios::binary);
        std::set<std::string> reported;
        std::string running;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> f = split_tabs(line);
            if (f[0] == "GAUGES" && f.size() == 2 && g == 0) {
                gauges = std::max(1, std::min(256, std::atoi(f[1].c_str())));
            } else if (f[0] == "RUNNING" && f.size() == 2) {
                running = f[1];
            } else if (f[0] == "RESULT" && f.size() == 5) {
                Result r;
                r.file = file;
                r.gauge = g;
                r.check = f[1];
                r.state = f[2] == "pass"   ? State::kPass
                          : f[2] == "fail" ? State::kFail
                                           : State::kSkip;
                r.message = f[3];
                r.scenario = f[4];
                r.seeded = r.state == State::kFail;
                r.seed = o.seed;
                if (!r.scenario.empty())
                    r.replay = "ksv80-bench run --modules " + bench_folder(file) + " " + r.scenario;
                reported.insert(r.check);
                out.push_back(r);
            }
        }
        in.close();
        std::remove(result_file.c_str());
        // A process that died without a word: the check under way failed. One
        // whose watchdog ended it has said why.
        bool watchdog = false;
        for (const Result& r : out)
            watchdog |= r.gauge == g && r.check == "time" && r.state == State::kFail;
        if (watchdog) running.clear();
        for (const RuntimeCheck& c : runtime_checks()) {
            if (o.strictness < c.strictness || reported.count(c.name)) continue;
            Result r;
            r.file = file;
            r.gauge = g;
            r.check = c.name;
            bool culprit = running == c.name || (end.timed_out && std::string(c.name) == "time");
            r.state = culprit ? State::kFail : State::kSkip;
            r.message = culprit    ? "the gauge's process ended during this check: " + end.text()
                        : watchdog ? "not reached: a call ran past its budget"
                                   : "not reached: the gauge's process ended (" + end.text() + ")";
            r.seeded = culprit;
            r.seed = o.seed;
            out.push_back(r);
            if (culprit) running.clear();
        }
    }
    return out;
}

// The gauge process ends here: a module that crashed while the system's
// loader ran it may leave the loader in a state where an orderly exit waits.
[[noreturn]] void end_gauge_process(int status) {
    std::fflush(stdout);
#if defined(_WIN32)
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    std::_Exit(status);
}

int gauge_process(const Options& o) {
    GaugeRun run;
    run.path = o.files[0];
    run.gauge = o.gauge;
    run.seed = o.seed;
    run.frames = o.frames;
    run.repeat = o.repeat;
    run.strictness = o.strictness;
    run.budget_ms = budget(o);
    run.out_dir = o.out_dir;
    run.keep_scenario = o.keep_scenarios;
    run.result_file = o.result_file;
    if (o.x87 != 0) host::set_x87_precision(o.x87);
    end_gauge_process(run_gauge(run));
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::vector<std::string> args =
        host::option_values(std::vector<std::string>(argv + 1, argv + argc),
                            {"--strictness", "--seed", "--frames", "--repeat", "--budget-ms",
                             "--json", "--out", "--x87"});
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n%s", kUsage, kHelp);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("ksv80-validate %s\n", host::tools_version());
        return 0;
    }
    Options o;
    try {
        o = parse(args);
        if (!o.gauge_process) host::require_folder(o.out_dir);
    } catch (const Usage& e) {
        std::fprintf(stderr, "ksv80-validate: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ksv80-validate: --out %s\n", e.what());
        return 2;
    }
    if (o.gauge_process) return gauge_process(o);

    std::vector<Result> all;
    auto emit = [&](const std::vector<Result>& results) {
        for (const Result& r : results) {
            std::printf("%s\n", result_line(r).c_str());
            all.push_back(r);
        }
        std::fflush(stdout);
    };
    for (const std::string& file : o.files) {
        StaticOutcome s = static_checks(file, o.strictness);
        emit(s.results);
        if (s.loadable) {
            emit(runtime_results(o, file));
        } else {
            std::vector<Result> skipped;
            for (const RuntimeCheck& c : runtime_checks()) {
                if (o.strictness < c.strictness) continue;
                Result r;
                r.file = file;
                r.gauge = 0;
                r.check = c.name;
                r.state = State::kSkip;
                r.message = s.kind == FileKind::kPe && s.results.front().state == State::kPass
                                ? "a .gau runs only under the Windows build of the validator"
                                : "the file cannot be loaded here";
                skipped.push_back(r);
            }
            emit(skipped);
        }
    }
    int passed = 0, failed = 0;
    for (const Result& r : all) {
        passed += r.state == State::kPass;
        failed += r.state == State::kFail;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    if (!o.json.empty()) {
        std::ofstream json(o.json, std::ios::binary);
        write_json(json, all);
        if (!json) {
            std::fprintf(stderr, "ksv80-validate: %s: cannot be written\n", o.json.c_str());
            return 2;
        }
    }
    return failed == 0 ? 0 : 1;
}

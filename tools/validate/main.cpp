// ksv80-validate: checks any gauge module file, in the manner of a plug-in
// validator: what the file is and carries (nothing of it runs), then each
// gauge of it at run time in a process of its own with seeded hostile token
// values and mouse actions. See help_head.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <chrono>
#include <random>
#include <cctype>

#include "base/numbers.h"
#include "host/guard.h"
#include "checks.h"
#include "host/module.h"
#include "base/system.h"
#include "child_process.h"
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

// Printed at the head of --help and after each Usage error, so a new public option belongs here as
// well as in parse.
constexpr const char* usage_text =
    "usage: ksv80-validate [--strictness 1..10] [--seed N] [--frames N] [--repeat N]\n"
    "                      [--budget-ms MS] [--json FILE] [--replay-dir DIR]\n"
    "                      [--keep-scenarios] [--wine-build DIR] [--x87 24|53|64] FILE...\n"
    "       ksv80-validate --help | --version\n";

// main prints the list of checks, built from all_checks(), between this text and help_tail; that
// is why it ends with a colon.
constexpr const char* help_head =
    "Checks gauge module files: .gau files (the Windows build runs them; the native\n"
    "build runs them with the Windows build under Wine, found beside it or named\n"
    "by --wine-build DIR), and native modules (.so, their .res beside them).\n"
    "\n"
    "The checks, with the strictness from which each runs (those of the file run\n"
    "none of its code; the others run each gauge of the gauge list in a process\n"
    "of its own, with seeded token values, NaN, infinities, +-1e300, -0 and 2^31\n"
    "among them, and seeded clicks, holds and drags over every area and far\n"
    "outside):\n";

// The budget formula repeats budget() and the last line repeats the initial values in Options, so
// a change there needs one here.
constexpr const char* help_tail =
    "With --x87 BITS every call into a gauge starts with that x87 precision control\n"
    "(24, 53 or 64 bits, as a simulator's 3D driver may leave it) and must end with\n"
    "it (fp-control); the Windows build sets 53 unless told otherwise, as Windows\n"
    "starts every program.\n"
    "Lower strictness runs fewer checks and milder values; the budget per call is\n"
    "250 ms x (11 - strictness) unless --budget-ms says otherwise.\n"
    "\n"
    "Every finding names its seed and writes a scenario that replays it, with the\n"
    "command that runs it (ksv80-bench run of the build that found it), into\n"
    "--replay-dir DIR (default: a new folder under the temporary folder, named\n"
    "once at the end); --keep-scenarios writes every gauge's whole run there too.\n"
    "Prints one line per check (a finding of several gauges once, naming them),\n"
    "the last \"N passed, M failed, K not run\"; --json FILE writes every result.\n"
    "Exit status: 0 every check passed, 1 findings, 2 a check that could not run\n"
    "(and no finding) or bad usage.\n"
    "Defaults: --strictness 5 --seed 1 --frames 40 --repeat 2.\n";

// The command line as parse leaves it. Besides the usual run there are two hidden modes:
// gauge_process set, or runtime_results not empty; main tests them in that order. The option names
// and their ranges are also a protocol between processes, because run_options writes them out
// again for a child to parse.
struct Options {
    int strictness = 5;
    uint64_t seed = 1;
    int frames = 40;
    int repeat = 2;
    // Unset means that budget() derives it from the strictness.
    std::optional<int> budget_ms;
    std::string json;
    std::string replay_dir;  // "": a new folder under the temporary folder
    bool keep_scenarios = false;
    int x87 = 0;  // the x87 precision control of every call into a gauge, 0 as it is
    std::string wine_build;
    std::vector<std::string> files;
    // The hidden options: a gauge process, and the runtime checks of one
    // file for a native validator (run under Wine).
    bool gauge_process = false;
    // Zero-based index of the gauge this process runs; runtime_results counts it up from 0.
    int gauge = 0;
    std::string result_file;
    std::string scenario_stem;
    // The file the results of the one given module go to, as tab-separated lines that wine_results
    // reads.
    std::string runtime_results;
};

// A mistake on the command line. main catches it ahead of other exceptions, because only this kind
// is followed by the usage text.
struct Usage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Both bounds are inclusive, and the casts in parse rely on them: a value that passed 1 to 100000
// fits an int. Text that is no integer and a number out of range give the same message.
int64_t number(const std::string& option, const std::string& text, int64_t min, int64_t max) {
    std::optional<int64_t> n = base::parse_integer(text);
    if (!n || *n < min || *n > max)
        throw Usage(option + " wants an integer from " + std::to_string(min) + " to " +
                    std::to_string(max) + ", got '" + base::shorten(text) + "'");
    return *n;
}

// Reads the words from left to right; a repeated option keeps its last value, and words that are
// no option collect as files. Whatever is wrong is thrown as Usage.
Options parse(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each call steps i on to the next word and consumes it, so an option may take several
        // values by calling it again. The reference a still names the option itself, which keeps
        // the messages right.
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
        else if (a == "--replay-dir" || a == "--out") o.replay_dir = value();
        else if (a == "--keep-scenarios") o.keep_scenarios = true;
        else if (a == "--x87") {
            const std::string& v = value();
            if (v != "24" && v != "53" && v != "64")
                throw Usage("--x87 wants 24, 53 or 64, got '" + base::shorten(v) + "'");
            o.x87 = std::stoi(v);
        } else if (a == "--wine-build") o.wine_build = value();
        else if (a == "--gauge-process") {
            // Takes three words in a fixed order: gauge index, result file, scenario stem.
            // runtime_results builds its argument list in the same order, so both must change
            // together.
            o.gauge_process = true;
            o.gauge = static_cast<int>(number(a, value(), 0, 255));
            o.result_file = value();
            o.scenario_stem = value();
        } else if (a == "--runtime-results") o.runtime_results = value();
        else if (a == "--scenario-stem") o.scenario_stem = value();
        else if (a.size() > 1 && a[0] == '-')
            throw Usage("unknown option '" + base::shorten(a) + "'");
        else o.files.push_back(a);
    }
    if (o.files.empty()) throw Usage("no gauge file given");
    // Both hidden modes use files[0] alone, and their result lines carry no file name.
    if ((o.gauge_process || !o.runtime_results.empty()) && o.files.size() != 1)
        throw Usage("a gauge process checks one file");
    return o;
}

// Milliseconds allowed for one call. Strictness 5 gives 250 * 6 = 1500, strictness 10 gives 250
// and strictness 1 gives 2500; --budget-ms overrides them all.
int budget(const Options& o) { return o.budget_ms.value_or(250 * (11 - o.strictness)); }

// Empty fields are kept, so positions stay fixed: "a", tab, tab, "b" gives three fields. An empty
// line gives one empty field, so callers may read f[0] without a test.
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

// A field of a result line: no tab or line break of its own.
std::string result_field(std::string s) {
    // A tab inside a message would add a field, and the reader drops lines whose field count is
    // wrong; a line break would cut the record in two.
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

#if defined(_WIN32)
// Under Wine, the Unix path of a Windows one, so that the printed command runs
// in the shell that started the validator; "" when not under Wine.
std::string unix_path(const std::string& windows_path) {
    using Convert = char*(CDECL*)(const wchar_t*);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    // Looked up at run time because only Wine's kernel32 exports it; on Windows itself the lookup
    // gives null and the caller falls back to the Windows path.
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    if (convert == nullptr) return "";
    std::wstring wide(windows_path.begin(), windows_path.end());
    char* path = convert(wide.c_str());
    if (path == nullptr) return "";
    std::string out = path;
    // Wine allocates the returned string on the process heap, so it is freed there after the copy
    // in out is made.
    HeapFree(GetProcessHeap(), 0, path);
    return out;
}
// Wine's ntdll exports wine_get_version and that of Windows does not, which tells the two apart.
bool under_wine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#endif

// A path as the printed commands give it: absolute, in the shell's terms.
std::string printable_path(const std::string& path) {
#if defined(_WIN32)
    // Making such a path absolute the Windows way would put a drive in front of it. wine_results
    // passes the replay folder and the file in this form, so they come back unchanged in the
    // replay commands.
    if (!path.empty() && path[0] == '/') return path;  // a Unix path given under Wine
    std::error_code no_error;
    std::string full = std::filesystem::absolute(path, no_error).string();
    if (under_wine())
        if (std::string u = unix_path(full); !u.empty()) return u;
    return full;
#else
    std::error_code no_error;
    return std::filesystem::absolute(path, no_error).lexically_normal().string();
#endif
}

// A word of a printed command, quoted for the shell that runs it where it
// needs it: a POSIX shell, or under Windows (not Wine) the command prompt.
std::string shell_word(const std::string& w) {
#if defined(_WIN32)
    if (!under_wine())
        return w.find_first_of(" \t&()^%!") == std::string::npos ? w : "\"" + w + "\"";
#endif
    // A word made only of these characters needs no quotes. An empty word falls through and
    // becomes '', so that it still counts as an argument.
    if (!w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789/._-+:=@,") == std::string::npos)
        return w;
    std::string out = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : w) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The bench of this build, as a command.
std::string bench_command() {
#if defined(_WIN32)
    std::string bench = host::executable_folder() + "\\ksv80-bench.exe";
    if (under_wine())
        if (std::string u = unix_path(bench); !u.empty()) return "wine " + shell_word(u);
    return shell_word(bench);
#else
    return shell_word(host::executable_folder() + "/ksv80-bench");
#endif
}

// The folder the bench finds the module in: the file's own, or above a
// lamps-only/ folder.
std::string bench_folder(const std::string& path) {
    // "g/lamps-only/a.gau" gives "g", and "g/a.gau" gives "g". A bare "a.gau" has an empty parent,
    // which becomes "." so that the command still names a folder.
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

// A file name of this run in the temporary folder that no other process
// picks: Wine's process ids are small and soon given again.
std::string temporary_file(const std::string& what, int n) {
    // Counts the calls within this process, so two names differ even for the same what and n.
    static int serial = 0;
    // Computed once per process from a random number and the clock, so it tells apart two
    // processes that were given the same id.
    static const unsigned long long run =
        std::random_device{}() ^ static_cast<unsigned long long>(
                                     std::chrono::steady_clock::now().time_since_epoch().count());
    return (std::filesystem::temp_directory_path() /
            ("ksv80-validate-" + std::to_string(process_id()) + "-" +
             std::to_string(run % 1000000007) + "-" + what + "-" + std::to_string(n) + "-" +
             std::to_string(serial++) + ".txt"))
        .string();
}

// The message is the reason as given; callers put the "not run:" or "not reached:" in front
// themselves.
Result not_run(const std::string& file, int gauge, Check c, const std::string& why) {
    Result r;
    r.file = file;
    r.gauge = gauge;
    r.check = c;
    r.state = State::not_run;
    r.message = why;
    return r;
}

// Runs the gauge processes of one file; returns the results.
// The options of a run that a validator hands on to the process that runs
// the gauges (a gauge process of its own, or the Windows build's validator).
std::vector<std::string> run_options(const Options& o, const std::string& replay_dir) {
    // The budget goes over as a number already worked out, so parent and child agree on it. The
    // replay folder is a parameter because wine_results passes it as an absolute path, while
    // runtime_results passes it as it stands.
    std::vector<std::string> args = {
        "--strictness", std::to_string(o.strictness), "--seed",       std::to_string(o.seed),
        "--frames",     std::to_string(o.frames),     "--repeat",     std::to_string(o.repeat),
        "--budget-ms",  std::to_string(budget(o)),    "--replay-dir", replay_dir};
    if (o.keep_scenarios) args.push_back("--keep-scenarios");
    // 0 means unset and is not a value parse accepts, so the option is left out then.
    if (o.x87) args.insert(args.end(), {"--x87", std::to_string(o.x87)});
    return args;
}

// How long a gauge's process may run, in milliseconds.
int gauge_time_limit(const Options& o) {
    // A fixed 30 s, four call budgets, and 10 ms for each frame of each repeat, that last part
    // capped at 600 s. The defaults give 30000 + 1500 * 4 + 40 * 2 * 10 = 36800 ms. The product is
    // taken in 64 bits before the cap.
    return 30000 + budget(o) * 4 +
           static_cast<int>(std::min<int64_t>(int64_t{o.frames} * o.repeat * 10, 600000));
}

// Starts one child per gauge, one after another, and reads what each wrote to its result file.
// Checks that are due at this strictness but have no line in the file are filled in afterwards
// from the way the child ended, so a crash still leaves a result for each of them.
std::vector<Result> runtime_results(const Options& o, const std::string& file,
                                    const std::string& stem) {
    std::vector<Result> out;
    // The count is unknown until the first child reports it, so the loop starts with one gauge and
    // its bound grows while it runs. If that child dies before its GAUGES line, only gauge 0 is
    // reported.
    int gauges = 1;
    for (int g = 0; g < gauges; ++g) {
        std::string result_file = temporary_file("gauge", g);
        // The file must not exist beforehand: whatever is read after the child ends has to come
        // from that child.
        std::remove(result_file.c_str());
        std::vector<std::string> args = {"--gauge-process", std::to_string(g), result_file, stem};
        std::vector<std::string> run = run_options(o, o.replay_dir);
        args.insert(args.end(), run.begin(), run.end());
        args.push_back(file);
        int limit = gauge_time_limit(o);
        ChildEnd end = run_self(args, limit);
        std::ifstream in(result_file, std::ios::binary);
        std::set<Check> reported;
        std::optional<Check> running;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> f = split_tabs(line);
            // Only the first child's count is taken. Text that is no number gives 0 from atoi and
            // is raised to 1; a large count is cut to max_gauges.
            if (f[0] == "GAUGES" && f.size() == 2 && g == 0) {
                // The gauge processes have bounded the list already.
                gauges = std::max(1, std::min(static_cast<int>(host::LoadedModule::max_gauges),
                                              std::atoi(f[1].c_str())));
            } else if (f[0] == "RUNNING" && f.size() == 2) {
                // Each RUNNING line replaces the one before, so after a crash this holds the last
                // check that was begun. If that check also has a RESULT line, the loop below skips
                // it through reported.
                running = check_named(f[1]);
            } else if (f[0] == "RESULT" && f.size() == 5) {
                std::optional<Check> c = check_named(f[1]);
                // An unknown check name is passed over and does not enter reported.
                if (!c) continue;
                Result r;
                r.file = file;
                r.gauge = g;
                r.check = *c;
                // Any word other than pass or fail counts as not run, so a garbled state cannot
                // turn into a pass.
                r.state = f[2] == "pass"   ? State::pass
                          : f[2] == "fail" ? State::fail
                                           : State::not_run;
                r.message = f[3];
                r.scenario = f[4];
                r.seeded = r.state == State::fail;
                r.seed = o.seed;
                // The command replays the scenario with the bench of this build; paths are made
                // absolute so that it works from any folder.
                if (!r.scenario.empty())
                    r.replay = bench_command() + " run --modules " +
                               shell_word(printable_path(bench_folder(file))) + " " +
                               shell_word(printable_path(r.scenario));
                reported.insert(r.check);
                out.push_back(r);
            }
        }
        in.close();
        std::remove(result_file.c_str());
        // A process that died without a word: the check under way failed. One
        // whose watchdog ended it has said why.
        bool watchdog = false;
        // out holds the results of earlier gauges too, hence the test of r.gauge: a time failure
        // of gauge 0 must not excuse gauge 1.
        for (const Result& r : out)
            watchdog |= r.gauge == g && r.check == Check::time && r.state == State::fail;
        // The time failure is already the finding; without this the check under way would be
        // blamed a second time.
        if (watchdog) running.reset();
        for (const CheckInfo& c : all_checks()) {
            // Leaves out checks of the file, checks above the chosen strictness, and checks that
            // have a result already.
            if (!c.runtime() || o.strictness < c.strictness || reported.count(c.check)) continue;
            // Two ways to be at fault: the check was the last one begun, or the child was killed
            // at its limit and this is the time check. If a child dies of signal 11 during one
            // check, that check fails with the signal in its message and the unreported others
            // become not run.
            bool culprit = running == c.check || (end.timed_out && c.check == Check::time);
            Result r =
                not_run(file, g, c.check,
                        watchdog ? "not reached: a call ran past its budget"
                                 : "not reached: the gauge's process ended (" + end.text() + ")");
            if (culprit) {
                r.state = State::fail;
                r.message = "the gauge's process ended during this check: " + end.text();
                r.seeded = true;
                r.seed = o.seed;
                running.reset();
            }
            out.push_back(r);
        }
    }
    return out;
}

#if !defined(_WIN32)
// The Windows build's validator: in --wine-build DIR, else beside this one
// (the same folder, or the Windows build's bin/ of this build).
std::vector<std::string> windows_validator_places(const Options& o) {
    namespace fs = std::filesystem;
    std::vector<std::string> places;
    if (!o.wine_build.empty()) {
        // A named folder is the only one searched, as a build folder with bin/ in it first and
        // then as the folder of the program itself. A wrong --wine-build therefore shows up as
        // "not run" and is not covered by another build.
        places.push_back((fs::path(o.wine_build) / "bin" / "ksv80-validate.exe").string());
        places.push_back((fs::path(o.wine_build) / "ksv80-validate.exe").string());
        return places;
    }
    fs::path here = host::executable_folder();
    places.push_back((here / "ksv80-validate.exe").string());
    places.push_back((here.parent_path() / "windows" / "bin" / "ksv80-validate.exe").string());
    return places;
}

// The runtime checks of a .gau, by the Windows build of the validator under
// Wine; every check that could not run is "not run".
std::vector<Result> wine_results(const Options& o, const std::string& file,
                                 const std::string& stem) {
    std::vector<std::string> places = windows_validator_places(o);
    std::string exe;
    for (const std::string& p : places)
        if (std::filesystem::is_regular_file(p)) {
            exe = p;
            break;
        }
    // Gives one result for each runtime check due at this strictness, with gauge -1 because no
    // gauge was reached.
    auto all_not_run = [&](const std::string& why) {
        std::vector<Result> out;
        for (const CheckInfo& c : all_checks())
            if (c.runtime() && o.strictness >= c.strictness)
                out.push_back(not_run(file, -1, c.check, why));
        return out;
    };
    if (exe.empty()) {
        std::string where;
        for (const std::string& p : places) where += (where.empty() ? "" : ", ") + p;
        return all_not_run(
            "not run: a .gau runs under Wine with the Windows build of the "
            "validator, and there is none (looked for " +
            where + "; --wine-build DIR names one)");
    }
    std::string results = temporary_file("wine", 0);
    std::remove(results.c_str());
    std::vector<std::string> args = {exe, "--runtime-results", results, "--scenario-stem", stem};
    std::vector<std::string> run = run_options(o, printable_path(o.replay_dir));
    args.insert(args.end(), run.begin(), run.end());
    args.push_back(printable_path(file));
    // "-all" silences Wine's debug channels; a value the user has set is kept.
    if (std::getenv("WINEDEBUG") == nullptr) setenv("WINEDEBUG", "-all", 1);
    // The one Wine process runs every gauge of the file in turn, so it gets the limit of one gauge
    // times the largest possible number of them, and 30 s more.
    int limit = 30000 + gauge_time_limit(o) * static_cast<int>(host::LoadedModule::max_gauges);
    ChildEnd end;
    try {
        end = run_program("wine", args, limit);
    } catch (const std::exception& e) {
        return all_not_run(std::string("not run: ") + e.what());
    }
    std::vector<Result> out;
    std::ifstream in(results, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f = split_tabs(line);
        // The eight fields are those main writes in its --runtime-results mode: RESULT, gauge,
        // check, state, message, seeded or "-", scenario, replay. A line cut short by a killed
        // process has fewer and is skipped.
        if (f.size() != 8 || f[0] != "RESULT") continue;
        std::optional<Check> c = check_named(f[2]);
        if (!c) continue;
        Result r;
        r.file = file;
        r.gauge = std::atoi(f[1].c_str());
        r.check = *c;
        r.state = f[3] == "pass" ? State::pass : f[3] == "fail" ? State::fail : State::not_run;
        r.message = f[4];
        r.seeded = r.state == State::fail && f[5] != "-";
        r.seed = o.seed;
        r.scenario = f[6];
        // Taken over as written, since the bench that replays it belongs to the build that found
        // it.
        r.replay = f[7];
        out.push_back(r);
    }
    in.close();
    std::remove(results.c_str());
    // A run that gave some results is returned as it is; only an empty one is explained by how the
    // process ended.
    if (out.empty())
        return all_not_run(
            "not run: the Windows build of the validator under Wine gave no "
            "results (" +
            end.text() + ")");
    return out;
}
#endif

// The gauge process ends here: a module that crashed while the system's
// loader ran it may leave the loader in a state where an orderly exit waits.
[[noreturn]] void end_gauge_process(int status) {
    // Neither way of ending below flushes the C streams, so buffered output has to go out first.
    std::fflush(stdout);
#if defined(_WIN32)
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    // Ends at once, without exit handlers or static destructors. On Windows it follows
    // TerminateProcess, which is given the same status.
    std::_Exit(status);
}

// Copies the options into the form run_gauge takes and does not return: end_gauge_process ends the
// process with run_gauge's status.
int gauge_process(const Options& o) {
    GaugeRun run;
    run.path = o.files[0];
    run.gauge = o.gauge;
    run.seed = o.seed;
    run.frames = o.frames;
    run.repeat = o.repeat;
    run.strictness = o.strictness;
    run.budget_ms = budget(o);
    run.out_dir = o.replay_dir;
    run.scenario_stem = o.scenario_stem;
    run.keep_scenario = o.keep_scenarios;
    run.result_file = o.result_file;
    // Has to come before run_gauge, so that the precision is known when the first call into the
    // gauge is made.
    if (o.x87 != 0) host::set_x87_precision(o.x87);
    end_gauge_process(run_gauge(run));
}

// A name for one file's scenarios that no other file of the run shares: its
// place on the command line and its whole file name (sas.dll and sas.gau
// differ).
std::string scenario_stem(size_t index, const std::string& file) {
    // Given as the second file, "a/my gauge.gau" becomes "2-my_gauge.gau". The number keeps files
    // of the same name in different folders apart.
    std::string name = std::filesystem::path(file).filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            c = '_';
    return std::to_string(index + 1) + "-" + name;
}

// A new folder under the temporary folder, for the scenarios of this run.
std::string new_replay_dir() {
    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path folder = base / ("ksv80-validate-" + std::to_string(process_id()) + "-" +
                                  std::to_string(attempt));
        std::error_code error;
        // create_directory returns false for a folder that is already there, so a returned folder
        // is always one made by this call. The next number is then tried, up to 1000 times.
        if (fs::create_directory(folder, error)) return folder.string();
    }
    throw std::runtime_error("cannot make a folder in " + base.string());
}

}  // namespace

// Handles help and version, then parses and prepares the output paths, and then takes one of three
// ways: a gauge process, the results of one file for a native validator, or the usual run over all
// files with its summary. Exit status 2 stands for bad usage as well as for checks that did not
// run.
int main(int argc, char** argv) {
#if defined(_WIN32)
    // Binary mode keeps each line break a single byte; text mode would write a carriage return
    // before it.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::vector<std::string> args =
        base::option_values(std::vector<std::string>(argv + 1, argv + argc),
                            {"--strictness", "--seed", "--frames", "--repeat", "--budget-ms",
                             "--json", "--out", "--x87"});
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n%s", usage_text, help_head);
        // One check a line, its help wrapped under itself within 80 columns.
        for (const CheckInfo& c : all_checks()) {
            std::string line = "  " + std::string(c.name);
            // The name is padded to 18 columns; a two-column number and two spaces follow, so the
            // help text starts at column 22.
            line.resize(18, ' ');
            line += (c.strictness < 10 ? " " : "") + std::to_string(c.strictness) + "  ";
            const size_t indent = line.size();
            size_t width = indent;
            std::istringstream words(c.help);
            for (std::string w; words >> w;) {
                // The 1 is the space before the word. At width 75 a word of 4 letters ends at 80
                // and stays, while one of 5 would reach 81 and goes to the next line. The first
                // test keeps a very long word from leaving an empty line before it.
                if (width > indent && width + 1 + w.size() > 80) {
                    line += "\n" + std::string(indent, ' ');
                    width = indent;
                } else if (width > indent) {
                    line += ' ';
                    ++width;
                }
                line += w;
                width += w.size();
            }
            std::printf("%s\n", line.c_str());
        }
        std::printf("\n%s", help_tail);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("ksv80-validate %s\n", base::tools_version());
        return 0;
    }
    Options o;
    bool made_replay_dir = false;
    try {
        o = parse(args);
        // A gauge process skips this: its parent has already settled the folder and passes it on.
        if (!o.gauge_process) {
            // Every output path is checked before any work.
            if (!o.json.empty()) {
                try {
                    base::require_writable_file(o.json);
                } catch (const std::exception& e) {
                    throw std::runtime_error(std::string("--json ") + e.what());
                }
            }
            if (o.replay_dir.empty()) {
                o.replay_dir = new_replay_dir();
                // Remembered so that only a folder made here is removed at the end; one named by
                // the user stays, even when empty.
                made_replay_dir = true;
            } else {
                try {
                    base::require_folder(o.replay_dir);
                } catch (const std::exception& e) {
                    throw std::runtime_error(std::string("--replay-dir ") + e.what());
                }
            }
        }
    } catch (const Usage& e) {
        std::fprintf(stderr, "ksv80-validate: %s\n%s", e.what(), usage_text);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ksv80-validate: %s\n", e.what());
        return 2;
    }
    if (o.gauge_process) return gauge_process(o);
    if (!o.runtime_results.empty()) {
        // For a native validator: the checks of one file that only Windows
        // can run: whether its imports resolve, and every runtime check.
        std::vector<Result> results;
        // The static checks run in full, but only the imports result is passed on; the native
        // validator has its own results for the others.
        for (const Result& r : static_checks(o.files[0], o.strictness).results)
            if (r.check == Check::imports) results.push_back(r);
        for (const Result& r : runtime_results(o, o.files[0], o.scenario_stem))
            results.push_back(r);
        std::ofstream out(o.runtime_results, std::ios::binary);
        for (const Result& r : results)
            out << "RESULT\t" << r.gauge << "\t" << name(r.check) << "\t" << state_name(r.state)
                << "\t" << result_field(r.message) << "\t" << (r.seeded ? "seeded" : "-") << "\t"
                << result_field(r.scenario) << "\t" << result_field(r.replay) << "\n";
        return out ? 0 : 2;
    }

    std::vector<Result> all;
    // Prints one file's results as soon as they are there and keeps them in all for the totals and
    // the JSON file. The flush lets a reader of a pipe see each file when it is done.
    auto emit = [&](const std::vector<Result>& results) {
        for (const std::string& line : report_lines(results)) {
            std::printf("%s\n", line.c_str());
        }
        all.insert(all.end(), results.begin(), results.end());
        std::fflush(stdout);
    };
    for (size_t i = 0; i < o.files.size(); ++i) {
        const std::string& file = o.files[i];
        std::string stem = scenario_stem(i, file);
        StaticOutcome s = static_checks(file, o.strictness);
        std::vector<Result> results = s.results;
        std::vector<Result> runtime;
        // Three cases: this build can load the file and runs its gauges; a native build hands a
        // Windows file whose first static check passed to Wine; otherwise each due runtime check
        // is reported as not run, so the totals still show it.
        if (s.loadable) {
            runtime = runtime_results(o, file, stem);
#if !defined(_WIN32)
        } else if (s.kind == FileKind::pe && s.results.front().state == State::pass) {
            runtime = wine_results(o, file, stem);
            // The imports as Windows resolves them replace what this build
            // could tell of them; without them, that part did not run.
            bool resolved = false;
            for (auto r = runtime.begin(); r != runtime.end();)
                if (!info(r->check).runtime()) {
                    for (Result& mine : results)
                        if (mine.check == r->check) mine = *r, resolved = true;
                    // erase gives the iterator after the removed element, so r moves on only in
                    // the other branch.
                    r = runtime.erase(r);
                } else {
                    ++r;
                }
            for (Result& mine : results)
                if (mine.check == Check::imports && !resolved && mine.state == State::pass) {
                    mine.state = State::not_run;
                    mine.message =
                        "not run: whether every import resolves is told only by "
                        "Windows (the Windows build of the validator under Wine)";
                }
#endif
        } else {
            for (const CheckInfo& c : all_checks())
                if (c.runtime() && o.strictness >= c.strictness)
                    runtime.push_back(not_run(file, -1, c.check,
                                              s.kind == FileKind::elf
                                                  ? "a native module runs only with the native "
                                                    "build of the validator"
                                                  : "not run: the file cannot be loaded"));
        }
        results.insert(results.end(), runtime.begin(), runtime.end());
        emit(results);
    }
    int passed = 0, failed = 0, not_run_count = 0;
    for (const Result& r : all) {
        // Each comparison adds 0 or 1, so every result is counted under exactly one state.
        passed += r.state == State::pass;
        failed += r.state == State::fail;
        not_run_count += r.state == State::not_run;
    }
    // The folder of this run's scenarios, named once; one made for nothing goes.
    std::error_code no_error;
    // is_empty gives false on an error, so no_error is tested after it; a folder that cannot be
    // read is not announced.
    if (!std::filesystem::is_empty(o.replay_dir, no_error) && !no_error)
        std::printf("scenarios: %s\n", printable_path(o.replay_dir).c_str());
    else if (made_replay_dir) std::filesystem::remove(o.replay_dir, no_error);
    std::printf("%d passed, %d failed, %d not run\n", passed, failed, not_run_count);
    if (!o.json.empty()) {
        std::ofstream json(o.json, std::ios::binary);
        write_json(json, all);
        if (!json) {
            std::fprintf(stderr, "ksv80-validate: %s: cannot be written\n", o.json.c_str());
            return 2;
        }
    }
    // Findings outrank checks that did not run: with 1 failed and 3 not run the status is 1, with
    // 0 failed and 3 not run it is 2.
    return failed ? 1 : not_run_count ? 2 : 0;
}

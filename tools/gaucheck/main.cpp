// ksv80-gaucheck: checks one built .gau against the module list and its
// expect file, and its native twin against the .gau's bitmaps.
//
//   ksv80-gaucheck --expect FILE.expect --gauge-list gauges.txt --target TARGET
//                  [--native DIR] FILE.gau
//
// Prints one line per problem and a last line "ok" or "N problems", saying
// that only the structure was checked; exits 0 only when the file is clean
// (2 for a usage or input error).
//
//   ksv80-gaucheck --imports FILE.expect
//
// prints what an expect file says the module imports by ordinal, for the
// pilot kit (scripts/kit): one line a library, its ordinals after it.
#include <cstdio>
#include <filesystem>

#include "check.h"
#include "base/system.h"

namespace {

// usage() prints this to stderr below the reason for a refusal, and --help prints it to stdout
// ahead of help_text.
constexpr const char* usage_text =
    "usage: ksv80-gaucheck --expect FILE.expect --gauge-list gauges.txt --target TARGET\n"
    "                      [--native DIR] FILE.gau\n"
    "       ksv80-gaucheck --imports FILE.expect\n"
    "       ksv80-gaucheck --help | --version\n";

constexpr const char* help_text =
    "Checks the structure of one built .gau file, running none of its code: the\n"
    "file checks of ksv80-validate at strictness 10 (file, exports, export-name,\n"
    "imports, version, resources), then against the module list (gauges.txt,\n"
    "entry TARGET) and the module's generated expect file (the build's\n"
    "expect/TARGET.expect: its bitmaps, then the committed lines): file name, time\n"
    "stamps, records, ordinal imports, version, bitmaps and other resources; with\n"
    "--native, also that the native twin in DIR uses exactly the file's bitmaps.\n"
    "ksv80-validate runs the code.\n"
    "Prints one line per problem, then \"ok\" or \"N problems\", with \"(structure\n"
    "only: the code is not run)\".\n"
    "Exit status: 0 clean, 1 problems found, 2 a bad argument or unreadable input.\n"
    "\n"
    "--imports prints what FILE.expect says the module imports by ordinal: one\n"
    "line a library, \"LIBRARY ORDINAL...\" in decimal (nothing for none); exit\n"
    "status 0, or 2 for an expect file that cannot be read.\n";

// Copies the bytes one to one, with no newline or encoding conversion. A failed read throws out of
// base::read_file, so both callers sit inside a try block that turns it into exit status 2.
std::string read_text(const std::string& path) {
    std::vector<uint8_t> b = base::read_file(path);
    return {b.begin(), b.end()};
}

// Returns the exit status as well as printing, so that main can leave with "return usage(...)".
int usage(const std::string& why) {
    std::fprintf(stderr, "ksv80-gaucheck: %s\n%s", why.c_str(), usage_text);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args =
        base::option_values(std::vector<std::string>(argv + 1, argv + argc),
                            {"--expect", "--gauge-list", "--target", "--native", "--imports"});
    std::string expect_path, list_path, target, native_dir, gau_path;
    // Recognised only as the sole argument. After, say, a .gau name, --help reaches the option
    // loop below and is refused as unknown.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n%s", usage_text, help_text);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("ksv80-gaucheck %s\n", base::tools_version());
        return 0;
    }
    // This mode has to come first on the command line: the option loop below does not know
    // --imports and refuses it.
    if (!args.empty() && args[0] == "--imports") {
        if (args.size() != 2) return usage("--imports wants one expect file and nothing else");
        try {
            // The whole file is parsed before the first line is printed, so a bad expect file
            // leaves stdout empty.
            const gaucheck::Expectation expect =
                gaucheck::parse_expectation(read_text(args[1]), args[1]);
            // The map and its sets are ordered, so libraries come out sorted and ordinals
            // ascending without repeats, whatever the order in the file: ordinals 7, 3 and 7 print
            // as "3 7".
            for (const auto& [library, ordinals] : expect.imports_by_ordinal) {
                std::printf("%s", library.c_str());
                for (uint32_t o : ordinals) std::printf(" %u", static_cast<unsigned>(o));
                std::printf("\n");
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ksv80-gaucheck: %s\n", e.what());
            return 2;
        }
        return 0;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves the loop's i past it, so that
        // the loop does not read it again as an option or file. It returns false, with out
        // unchanged, when the option is the last argument. An option given twice keeps its last
        // value.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--expect") ok = value(expect_path);
        else if (a == "--gauge-list") ok = value(list_path);
        else if (a == "--target") ok = value(target);
        else if (a == "--native") ok = value(native_dir);
        else if (!a.empty() && a[0] == '-')
            return usage("unknown option '" + base::shorten(a) + "'");
        else if (gau_path.empty()) gau_path = a;
        else return usage("more than one .gau file");
        // The reference a was bound before value() moved i, so the message still names the option.
        if (!ok) return usage(a + " needs a value");
    }
    // An empty string counts as not given, so --target "" ends here too. native_dir is left out of
    // the test because an empty one just turns the twin check off.
    if (expect_path.empty() || list_path.empty() || target.empty() || gau_path.empty())
        return usage("--expect, --gauge-list, --target and a .gau file are needed");

    using namespace gaucheck;
    // The name without its folders is what check_module_file compares, and it also starts each
    // problem line.
    std::string file_name = std::filesystem::path(gau_path).filename().string();
    ModuleEntry entry;
    Expectation expect;
    try {
        bool found = false;
        // The loop does not stop at a match, so if two entries share the target the later one is
        // used.
        for (const ModuleEntry& e : host::read_module_list(list_path))
            if (e.target == target) entry = e, found = true;
        if (!found) throw std::runtime_error(list_path + ": no module with target " + target);
        expect = parse_expectation(read_text(expect_path), expect_path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ksv80-gaucheck: %s\n", e.what());
        return 2;
    }

    // Read apart from the parsing below because the exit status differs: a .gau that cannot be
    // read is an input error (2), while one that is read but makes read_pe throw counts as a
    // problem found (1).
    std::vector<uint8_t> bytes;
    try {
        bytes = base::read_file(gau_path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ksv80-gaucheck: %s\n", e.what());
        return 2;
    }
    std::vector<std::string> problems;
    try {
        base::PeFile pe = base::read_pe(std::move(bytes));
        // A source expect file holds only what a module carries beyond its
        // bitmaps; the build writes the whole one.
        if (expect.bitmaps.empty() && !bitmap_ids(pe).empty()) {
            // Built only for the message and never opened. With a list at build/gauges.txt and
            // target clock it names build/expect/clock.expect.
            std::filesystem::path generated =
                std::filesystem::path(list_path).parent_path() / "expect" / (target + ".expect");
            std::fprintf(stderr,
                         "ksv80-gaucheck: %s lists no bitmap: it is not the expect file the "
                         "build generates (%s)\n",
                         expect_path.c_str(), generated.string().c_str());
            return 2;
        }
        problems = check_module_file(pe, file_name, entry, expect);
        if (!native_dir.empty()) {
            // The twin is looked for at DIR/subfolder/module.so, or DIR/module.so for an entry
            // without a subfolder.
            std::filesystem::path so = native_dir;
            if (!entry.subfolder.empty()) so /= entry.subfolder;
            so /= entry.module + ".so";
            for (std::string& p : check_native_twin(so.string(), entry, bitmap_ids(pe)))
                problems.push_back(std::move(p));
        }
    } catch (const std::exception& e) {
        // An exception becomes one more problem after those already stored. If the twin check
        // throws, the results of check_module_file are still printed.
        problems.push_back(e.what());
    }
    // Problems and the closing line go to stdout, while usage and input errors go to stderr.
    for (const std::string& p : problems) std::printf("%s: %s\n", file_name.c_str(), p.c_str());
    const char* scope = " (structure only: the code is not run)";
    if (problems.empty()) std::printf("ok%s\n", scope);
    else std::printf("%zu problem%s%s\n", problems.size(), problems.size() == 1 ? "" : "s", scope);
    return problems.empty() ? 0 : 1;
}

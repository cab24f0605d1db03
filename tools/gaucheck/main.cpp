// ksv80-gaucheck: checks one built .gau against the module list and its
// expect file, and its native twin against the .gau's bitmaps.
//
//   ksv80-gaucheck --expect FILE.expect --gauge-list gauges.txt --target TARGET
//                  [--native DIR] FILE.gau
//
// Prints one line per problem and a last line "ok" or "N problems"; exits 0
// only when the file is clean (2 for a usage or input error).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "check.h"

namespace {

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const std::string& path) {
    std::vector<uint8_t> b = read_bytes(path);
    return {b.begin(), b.end()};
}

int usage(const char* why) {
    std::fprintf(stderr,
                 "ksv80-gaucheck: %s\n"
                 "usage: ksv80-gaucheck --expect FILE.expect --gauge-list gauges.txt "
                 "--target TARGET [--native DIR] FILE.gau\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string expect_path, list_path, target, native_dir, gau_path;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--expect") ok = value(expect_path);
        else if (a == "--gauge-list") ok = value(list_path);
        else if (a == "--target") ok = value(target);
        else if (a == "--native") ok = value(native_dir);
        else if (!a.empty() && a[0] == '-') return usage(("unknown option " + a).c_str());
        else if (gau_path.empty()) gau_path = a;
        else return usage("more than one .gau file");
        if (!ok) return usage((a + " needs a value").c_str());
    }
    if (expect_path.empty() || list_path.empty() || target.empty() || gau_path.empty())
        return usage("--expect, --gauge-list, --target and a .gau file are needed");

    using namespace gaucheck;
    std::string file_name = std::filesystem::path(gau_path).filename().string();
    ModuleEntry entry;
    Expectation expect;
    try {
        bool found = false;
        for (const ModuleEntry& e : parse_module_list(read_text(list_path), list_path))
            if (e.target == target) entry = e, found = true;
        if (!found) throw std::runtime_error(list_path + ": no module with target " + target);
        expect = parse_expectation(read_text(expect_path), expect_path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ksv80-gaucheck: %s\n", e.what());
        return 2;
    }

    std::vector<std::string> problems;
    try {
        PeFile pe = read_pe(read_bytes(gau_path));
        problems = check_module_file(pe, file_name, entry, expect);
        if (!native_dir.empty()) {
            std::filesystem::path so = native_dir;
            if (!entry.subdir.empty()) so /= entry.subdir;
            so /= entry.module + ".so";
            for (std::string& p : check_native_twin(so.string(), entry, bitmap_ids(pe)))
                problems.push_back(std::move(p));
        }
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    for (const std::string& p : problems) std::printf("%s: %s\n", file_name.c_str(), p.c_str());
    if (problems.empty())
        std::printf("ok\n");
    else
        std::printf("%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

// The decoder against binutils' disassembler on every built .gau: the same
// instruction boundaries over each code section (up to the linker's
// constructor lists), and every instruction that disassembler shows with an
// MMX or XMM register or as a conditional move or FCOMI refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/module_list.h"
#include "tools/cpu/pentium_instructions.h"

namespace {

struct Disassembled {
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
    std::string text;
};

struct CodeSection {
    std::string name;
    std::vector<Disassembled> instructions;
};

// Runs objdump and sorts its output into sections, each with its instructions in the order listed.
// On failure it sets error and returns an empty list; otherwise error stays as it was.
std::vector<CodeSection> disassemble(const std::string& path, std::string& error) {
    // Zeros disassembled too, and every instruction's bytes on its own line.
    std::string command = "i686-w64-mingw32-objdump -d -z --insn-width=16 '" + path + "'";
    // pclose runs on every way out of the function, and not at all when popen gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<CodeSection> sections;
    if (!pipe) {
        error = "cannot run " + command;
        return sections;
    }
    static const std::regex section_line("^Disassembly of section (\\S+):");
    // Address, bytes and text, with tabs between: "  401000:\t55 \tpush   %ebp" gives 401000, 55
    // and the push. Label lines have no tab after their colon and so do not match.
    static const std::regex instruction_line("^ *([0-9a-f]+):\t([0-9a-f ]+?) *\t(.*)$");
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::smatch m;
        if (std::regex_search(line, m, section_line)) {
            sections.push_back({m[1], {}});
        } else if (std::regex_match(line, m, instruction_line) && !sections.empty()) {
            Disassembled d{static_cast<std::uint32_t>(std::stoul(m[1], nullptr, 16)), {}, m[3]};
            std::istringstream bytes(m[2]);
            std::string b;
            while (bytes >> b)
                d.bytes.push_back(static_cast<std::uint8_t>(std::stoul(b, nullptr, 16)));
            sections.back().instructions.push_back(d);
        }
    }
    // When objdump cannot be started, the shell that popen runs still opens the pipe, so that
    // failure shows up here, as output without a section.
    if (sections.empty()) error = "no code sections in the output of " + command;
    return sections;
}

std::vector<std::string> gau_files() {
    std::vector<std::string> files;
    for (const host::ModuleEntry& e : host::read_module_list(KSV80_GAUGE_LIST))
        files.push_back(e.path(KSV80_WINDOWS_GAUGE_DIR, ".gau"));
    return files;
}

// The register part matches anywhere in the text, the mnemonics only at its start. nop[wl] takes
// the long forms nopw and nopl but leaves the plain nop, which the Pentium has.
bool shows_later_instruction(const std::string& text) {
    static const std::regex later("%x?mm[0-9]|^(cmov|fcmov|fu?comip?|fisttp|nop[wl]|endbr)");
    return std::regex_search(text, later);
}

// Compares the decoder with the disassembler on every code section of the
// file at PATH; returns what the decoder refused.
std::vector<cpu::Finding> compare_with_objdump(const std::string& path) {
    std::vector<cpu::Finding> all;
    std::string error;
    std::vector<CodeSection> sections = disassemble(path, error);
    EXPECT_EQ(error, "");
    std::size_t compared = 0;
    for (const CodeSection& s : sections) {
        // A failed ASSERT returns from the function it stands in, which must return void. The
        // lambda, called at once, provides that, so a failure ends only this section and the loop
        // goes on.
        [&] {
            ASSERT_FALSE(s.instructions.empty()) << s.name;
            std::vector<std::uint8_t> code;
            std::vector<std::uint32_t> theirs;
            const std::uint32_t start = s.instructions.front().address;
            for (const Disassembled& d : s.instructions) {
                // Proves that the joined bytes are what lies at these addresses: each instruction
                // must start where the ones before it end.
                ASSERT_EQ(d.address, start + code.size()) << s.name << ": a gap in the listing";
                theirs.push_back(d.address);
                code.insert(code.end(), d.bytes.begin(), d.bytes.end());
            }
            // The constructor lists are data that objdump prints as if they were instructions, so
            // both sides stop before them.
            const std::size_t size =
                code.size() - cpu::constructor_lists_size(code.data(), code.size());
            std::vector<std::uint32_t> ours = cpu::instruction_starts(code.data(), size, start);
            // The addresses ascend, as checked above, so lower_bound finds the first one at or
            // past the end of the code.
            theirs.erase(std::lower_bound(theirs.begin(), theirs.end(), start + size),
                         theirs.end());
            // Must come before the loop, which indexes both lists by the same i.
            ASSERT_EQ(ours.size(), theirs.size()) << s.name;
            for (std::size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i], theirs[i]) << s.name;
            std::vector<cpu::Finding> findings = cpu::find_post_pentium(code.data(), size, start);
            for (const Disassembled& d : s.instructions) {
                if (d.address >= start + size) break;
                bool refused =
                    std::any_of(findings.begin(), findings.end(),
                                [&](const cpu::Finding& f) { return f.address == d.address; });
                // These checks go one way: what objdump calls bad or shows as a later instruction
                // must be refused, but the decoder may refuse more.
                EXPECT_FALSE(d.text.find("(bad)") != std::string::npos && !refused)
                    << std::hex << d.address << ": " << d.text;
                if (shows_later_instruction(d.text))
                    EXPECT_TRUE(refused) << std::hex << d.address << ": " << d.text;
            }
            compared += ours.size();
            all.insert(all.end(), findings.begin(), findings.end());
        }();
    }
    // Keeps the test from passing when hardly anything was compared; sections that failed an
    // ASSERT add nothing to the count.
    EXPECT_GT(compared, 50u);
    return all;
}

TEST(ObjdumpAgrees, OnEveryBuiltGau) {
    std::vector<std::string> files = gau_files();
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        compare_with_objdump(path);
    }
}

// A real file built for later processors (the validator's processor fixture,
// built for the Pentium 4 with SSE2): the same boundaries, and its SSE2 code
// refused.
TEST(ObjdumpAgrees, OnAFileBuiltWithSse2) {
    std::vector<cpu::Finding> found = compare_with_objdump(KSV80_SSE2_FIXTURE);
    // rfind with position 0 tests for a prefix, so the name of the refused row must begin with
    // SSE/SSE2.
    bool sse2 = std::any_of(found.begin(), found.end(), [](const cpu::Finding& f) {
        return f.instruction.rfind("SSE/SSE2", 0) == 0;
    });
    EXPECT_TRUE(sse2) << found.size() << " findings";
}

}  // namespace

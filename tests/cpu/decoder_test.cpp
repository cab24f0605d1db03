// The decoder's lengths and verdicts on a table of instructions: every
// addressing form and prefix that changes a length, every refused row, bytes
// that are no instruction and code that ends inside one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/cpu/pentium_instructions.h"

namespace {

// One row of the table, read by two tests: the first decodes its bytes and compares length and
// pattern, the second only collects the patterns to see that no refused row goes untried.
struct Case {
    // Just the instruction's own bytes, except in the rows marked unknown, which go on past the
    // one byte the decoder is to take.
    std::vector<std::uint8_t> bytes;
    // The bytes the decoder must take. For unknown bytes it is 1, so that a sweep resumes at the
    // very next byte; for code that ends too early it is all the bytes there are, as 3 for 8B 44
    // 24.
    std::uint32_t length;
    // Must match the decoder's own text exactly, since it is compared as a string. It can also be
    // one of the two constants below, for bytes that are refused without being a later processor's
    // instruction.
    const char* pattern;  // the refused row's pattern, or "" for a Pentium instruction
    // Shown only in the trace of a failing row; no check depends on it.
    const char* what;
};

// The pattern the decoder must report for bytes that form no instruction, the sixteen-byte one
// included: an x86 instruction has at most fifteen bytes, prefixes counted.
const char* const unknown = "any other bytes";
// Rows for truncated code must use this pointer itself, not a literal with the same text, because
// LengthsAndVerdicts recognises them by comparing addresses.
const char* const cut = "the code ends inside an instruction";

// clang-format off
const std::vector<Case> cases = {
    // The Pentium's own.
    {{0x90}, 1, "", "nop"},
    {{0x89, 0xE5}, 2, "", "mov ebp, esp"},
    {{0x8B, 0x45, 0x08}, 3, "", "mov eax, [ebp+8]"},
    {{0x8B, 0x04, 0x24}, 3, "", "mov eax, [esp] (SIB)"},
    {{0x8B, 0x44, 0x24, 0x04}, 4, "", "mov eax, [esp+4]"},
    {{0x8B, 0x05, 0, 0x10, 0, 0}, 6, "", "mov eax, [absolute]"},
    {{0x8B, 0x04, 0x85, 0, 0x10, 0, 0}, 7, "", "mov eax, [eax*4+absolute] (SIB without base)"},
    {{0x8B, 0x84, 0x24, 0, 1, 0, 0}, 7, "", "mov eax, [esp+256]"},
    {{0xC7, 0x44, 0x24, 0x04, 1, 0, 0, 0}, 8, "", "mov dword [esp+4], 1"},
    {{0x66, 0xC7, 0x45, 0xFC, 1, 0}, 6, "", "mov word [ebp-4], 1 (operand size)"},
    {{0x66, 0xB8, 0x34, 0x12}, 4, "", "mov ax, imm16"},
    {{0x67, 0x8B, 0x46, 0x02}, 4, "", "mov eax, [bp+2] (16-bit address)"},
    {{0x67, 0x8B, 0x06, 0x34, 0x12}, 5, "", "mov eax, [imm16] (16-bit address)"},
    {{0xA1, 0, 0x10, 0, 0}, 5, "", "mov eax, [moffs32]"},
    {{0x67, 0xA1, 0, 0x10}, 4, "", "mov eax, [moffs16]"},
    {{0xF6, 0x45, 0x08, 0x01}, 4, "", "test byte [ebp+8], 1"},
    {{0xF6, 0xD8}, 2, "", "neg al"},
    {{0xF7, 0xC0, 1, 0, 0, 0}, 6, "", "test eax, 1"},
    {{0x66, 0xF7, 0xC0, 1, 0}, 5, "", "test ax, 1"},
    {{0xF7, 0xD8}, 2, "", "neg eax"},
    {{0x83, 0xEC, 0x10}, 3, "", "sub esp, 16"},
    {{0x81, 0xEC, 0, 1, 0, 0}, 6, "", "sub esp, 256"},
    {{0x69, 0xC0, 0x10, 0, 0, 0}, 6, "", "imul eax, eax, 16"},
    {{0x6B, 0xC0, 0x10}, 3, "", "imul eax, eax, 16 (byte)"},
    {{0xE8, 0, 0, 0, 0}, 5, "", "call rel32"},
    {{0x0F, 0x84, 0, 0, 0, 0}, 6, "", "je rel32"},
    {{0x66, 0x0F, 0x84, 0, 0}, 5, "", "je rel16"},
    {{0x9A, 0, 0, 0, 0, 8, 0}, 7, "", "call far"},
    {{0xC8, 0x10, 0, 0}, 4, "", "enter"},
    {{0xC2, 0x08, 0}, 3, "", "ret 8"},
    {{0x8D, 0x76, 0x00}, 3, "", "lea esi, [esi+0] (padding)"},
    {{0x8D, 0xB4, 0x26, 0, 0, 0, 0}, 7, "", "lea esi, [esi+0] (long padding)"},
    {{0x26, 0x8B, 0x00}, 3, "", "mov eax, es:[eax]"},
    {{0xF0, 0x0F, 0xB1, 0x0A}, 4, "", "lock cmpxchg"},
    {{0xF3, 0xA5}, 2, "", "rep movsd"},
    {{0xF3, 0x90}, 2, "", "pause (a nop on the Pentium)"},
    {{0x0F, 0x94, 0xC0}, 3, "", "sete al"},
    {{0x0F, 0xB6, 0x45, 0x08}, 4, "", "movzx eax, byte [ebp+8]"},
    {{0x0F, 0xAF, 0xC2}, 3, "", "imul eax, edx"},
    {{0x0F, 0xBA, 0xE0, 0x03}, 4, "", "bt eax, 3"},
    {{0x0F, 0xBC, 0xC0}, 3, "", "bsf eax, eax"},
    {{0x0F, 0xA4, 0xD0, 0x04}, 4, "", "shld eax, edx, 4"},
    {{0x0F, 0xA2}, 2, "", "cpuid"},
    {{0x0F, 0x31}, 2, "", "rdtsc"},
    {{0x0F, 0xC7, 0x0E}, 3, "", "cmpxchg8b [esi]"},
    {{0x0F, 0xC8}, 2, "", "bswap eax"},
    {{0x0F, 0x0B}, 2, "", "ud2 (faults on every processor, as meant)"},
    {{0x0F, 0x20, 0x00}, 3, "", "mov eax, cr0 (ModRM always a register)"},
    {{0x0F, 0x01, 0xE0}, 3, "", "smsw eax"},
    {{0x0F, 0x01, 0x38}, 3, "", "invlpg [eax]"},
    {{0xDD, 0x45, 0x08}, 3, "", "fld qword [ebp+8]"},
    {{0xDD, 0x1C, 0x24}, 3, "", "fstp qword [esp]"},
    {{0xD9, 0x7D, 0xFE}, 3, "", "fnstcw"},
    {{0xD9, 0x6D, 0xFE}, 3, "", "fldcw"},
    {{0xDB, 0x2D, 0, 0x10, 0, 0}, 6, "", "fld tword [absolute]"},
    {{0xDF, 0x3C, 0x24}, 3, "", "fistp qword [esp]"},
    {{0xD9, 0xC9}, 2, "", "fxch"},
    {{0xDE, 0xC9}, 2, "", "fmulp"},
    {{0xDE, 0xD9}, 2, "", "fcompp"},
    {{0xDA, 0xE9}, 2, "", "fucompp"},
    {{0xDD, 0xE1}, 2, "", "fucom"},
    {{0xDF, 0xE0}, 2, "", "fnstsw ax"},
    {{0xD9, 0xFE}, 2, "", "fsin"},
    {{0xDB, 0xE3}, 2, "", "finit"},

    // Later processors'.
    {{0x0F, 0x45, 0xC2}, 3, "0F 40-4F", "cmovne"},
    {{0x0F, 0x4F, 0x44, 0x24, 0x04}, 5, "0F 40-4F", "cmovg eax, [esp+4]"},
    {{0xF2, 0x0F, 0x10, 0x45, 0x08}, 5, "0F 10-17", "movsd xmm0, [ebp+8]"},
    {{0xF3, 0x0F, 0x11, 0x04, 0x24}, 5, "0F 10-17", "movss [esp], xmm0"},
    {{0x0F, 0x16, 0x00}, 3, "0F 10-17", "movhps"},
    {{0x66, 0x0F, 0x2F, 0xC1}, 4, "0F 28-2F", "comisd"},
    {{0xF2, 0x0F, 0x2A, 0xC0}, 4, "0F 28-2F", "cvtsi2sd"},
    {{0xF2, 0x0F, 0x2C, 0x44, 0x24, 0x08}, 6, "0F 28-2F", "cvttsd2si eax, [esp+8]"},
    {{0x0F, 0x57, 0xC0}, 3, "0F 50-5F", "xorps"},
    {{0xF2, 0x0F, 0x51, 0xC0}, 4, "0F 50-5F", "sqrtsd"},
    {{0xF2, 0x0F, 0x59, 0x05, 0, 0x10, 0, 0}, 8, "0F 50-5F", "mulsd xmm0, [absolute]"},
    {{0x0F, 0x6F, 0x04, 0x24}, 4, "0F 60-76, 0F 7E-7F", "movq mm0, [esp]"},
    {{0x66, 0x0F, 0x6E, 0xC0}, 4, "0F 60-76, 0F 7E-7F", "movd xmm0, eax"},
    {{0x66, 0x0F, 0x70, 0xC1, 0x1B}, 5, "0F 60-76, 0F 7E-7F", "pshufd"},
    {{0x0F, 0x73, 0xD0, 0x04}, 4, "0F 60-76, 0F 7E-7F", "psrlq mm0, 4"},
    {{0xF3, 0x0F, 0x7E, 0xC1}, 4, "0F 60-76, 0F 7E-7F", "movq xmm0, xmm1"},
    {{0x0F, 0x77}, 2, "0F 77", "emms"},
    {{0x66, 0x0F, 0x7C, 0xC1}, 4, "0F 7C-7D", "haddpd"},
    {{0x0F, 0x78, 0xC0}, 3, "0F 78-79", "vmread"},
    {{0x0F, 0x18, 0x00}, 3, "0F 18 /0-3", "prefetchnta"},
    {{0x0F, 0x18, 0x08}, 3, "0F 18 /0-3", "prefetcht0"},
    {{0x0F, 0x1F, 0x00}, 3, "0F 18 /4-7, 0F 19-1F", "nopl [eax]"},
    {{0x0F, 0x1F, 0x44, 0, 0}, 5, "0F 18 /4-7, 0F 19-1F", "nopl [eax+eax]"},
    {{0x66, 0x0F, 0x1F, 0x44, 0, 0}, 6, "0F 18 /4-7, 0F 19-1F", "nopw"},
    {{0x0F, 0x1F, 0x80, 0, 0, 0, 0}, 7, "0F 18 /4-7, 0F 19-1F", "nopl [eax+0]"},
    {{0x66, 0x2E, 0x0F, 0x1F, 0x84, 0, 0, 0, 0, 0}, 10, "0F 18 /4-7, 0F 19-1F", "nopw cs:[eax+eax]"},
    {{0xF3, 0x0F, 0x1E, 0xFB}, 4, "0F 18 /4-7, 0F 19-1F", "endbr32"},
    {{0x0F, 0xAE, 0xF0}, 3, "0F AE", "mfence"},
    {{0x0F, 0xAE, 0xE8}, 3, "0F AE", "lfence"},
    {{0x0F, 0xAE, 0x00}, 3, "0F AE", "fxsave [eax]"},
    {{0x0F, 0xAE, 0x5D, 0xFC}, 4, "0F AE", "stmxcsr [ebp-4]"},
    {{0x0F, 0xAE, 0x38}, 3, "0F AE", "clflush [eax]"},
    {{0x66, 0x0F, 0xC6, 0xC1, 0x01}, 5, "0F C2-C6", "shufpd"},
    {{0xF2, 0x0F, 0xC2, 0xC1, 0x01}, 5, "0F C2-C6", "cmpsd (SSE2 compare)"},
    {{0x0F, 0xC3, 0x00}, 3, "0F C2-C6", "movnti"},
    {{0x66, 0x0F, 0xEF, 0xC0}, 4, "0F D0-FF", "pxor xmm0, xmm0"},
    {{0x0F, 0xD7, 0xC1}, 3, "0F D0-FF", "pmovmskb"},
    {{0xF2, 0x0F, 0xF0, 0x00}, 4, "0F D0-FF", "lddqu"},
    {{0x66, 0x0F, 0x38, 0x00, 0xC1}, 5, "0F 38 xx, 0F 3A xx", "pshufb"},
    {{0x66, 0x0F, 0x3A, 0x0F, 0xC1, 0x08}, 6, "0F 38 xx, 0F 3A xx", "palignr"},
    {{0x0F, 0x38, 0xF0, 0x00}, 4, "0F 38 xx, 0F 3A xx", "movbe"},
    {{0x0F, 0x0F, 0xC1, 0x9E}, 4, "0F 0D, 0F 0E, 0F 0F", "pfadd"},
    {{0x0F, 0x0E}, 2, "0F 0D, 0F 0E, 0F 0F", "femms"},
    {{0x0F, 0x0D, 0x08}, 3, "0F 0D, 0F 0E, 0F 0F", "prefetchw"},
    {{0x0F, 0x34}, 2, "0F 34-35", "sysenter"},
    {{0x0F, 0x35}, 2, "0F 34-35", "sysexit"},
    {{0x0F, 0x05}, 2, "0F 05, 0F 07", "syscall"},
    {{0x0F, 0x33}, 2, "0F 33", "rdpmc"},
    {{0xF3, 0x0F, 0xB8, 0xC0}, 4, "F3 0F B8, F3 0F BC-BD", "popcnt"},
    {{0xF3, 0x0F, 0xBC, 0xC0}, 4, "F3 0F B8, F3 0F BC-BD", "tzcnt"},
    {{0xF3, 0x0F, 0xBD, 0xC0}, 4, "F3 0F B8, F3 0F BC-BD", "lzcnt"},
    {{0x0F, 0xC7, 0xF0}, 3, "0F C7 other than /1 with memory", "rdrand"},
    {{0x0F, 0xC7, 0xF8}, 3, "0F C7 other than /1 with memory", "rdseed"},
    {{0x0F, 0x01, 0xD0}, 3, "0F 01 with a register operand, other than /4 and /6", "xgetbv"},
    {{0x0F, 0x01, 0xF9}, 3, "0F 01 with a register operand, other than /4 and /6", "rdtscp"},
    {{0x0F, 0x01, 0xC8}, 3, "0F 01 with a register operand, other than /4 and /6", "monitor"},
    {{0xDA, 0xC1}, 2, "DA C0-DF, DB C0-DF", "fcmovb"},
    {{0xDA, 0xD9}, 2, "DA C0-DF, DB C0-DF", "fcmovu"},
    {{0xDB, 0xD1}, 2, "DA C0-DF, DB C0-DF", "fcmovnbe"},
    {{0xDB, 0xE9}, 2, "DB E8-F7, DF E8-F7", "fucomi"},
    {{0xDB, 0xF1}, 2, "DB E8-F7, DF E8-F7", "fcomi"},
    {{0xDF, 0xE9}, 2, "DB E8-F7, DF E8-F7", "fucomip"},
    {{0xDF, 0xF1}, 2, "DB E8-F7, DF E8-F7", "fcomip"},
    {{0xDB, 0x0C, 0x24}, 3, "DB /1, DD /1, DF /1 with memory", "fisttp dword [esp]"},
    {{0xDD, 0x4D, 0x08}, 3, "DB /1, DD /1, DF /1 with memory", "fisttp qword [ebp+8]"},
    {{0xDF, 0x08}, 2, "DB /1, DD /1, DF /1 with memory", "fisttp word [eax]"},
    {{0xC5, 0xF8, 0x77}, 3, "C4, C5 with a register ModRM", "vzeroupper"},
    {{0xC5, 0xFB, 0x10, 0x45, 0x08}, 5, "C4, C5 with a register ModRM", "vmovsd"},
    {{0xC4, 0xE3, 0x79, 0x17, 0xC0, 0x01}, 6, "C4, C5 with a register ModRM", "vextractps"},
    {{0x62, 0xF1, 0xFD, 0x48, 0x28, 0xC1}, 6, "62 with a register ModRM", "vmovapd zmm0, zmm1"},
    {{0xC4, 0x06}, 2, "", "les eax, [esi] (memory: not VEX)"},
    {{0x62, 0x06}, 2, "", "bound eax, [esi] (memory: not EVEX)"},

    // No instruction at all.
    {{0x0F, 0x0A}, 1, unknown, "0F 0A"},
    {{0x0F, 0x24, 0xC0}, 1, unknown, "mov from a test register (the 486's)"},
    {{0xFF, 0xFF}, 1, unknown, "FF /7"},
    {{0xFF, 0xD8}, 1, unknown, "call far with a register"},
    {{0x8D, 0xC0}, 1, unknown, "lea with a register"},
    {{0xD9, 0xD1}, 1, unknown, "D9 D1"},
    {{0xD9, 0x08}, 1, unknown, "D9 /1 with memory"},
    {{0xC6, 0xF8, 0x00}, 1, unknown, "xabort"},
    {{0x8F, 0xE8, 0x78, 0xC2, 0xC1, 0x00}, 1, unknown, "XOP"},
    {{0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
      0x66, 0x90}, 1, unknown, "sixteen bytes"},

    // The code ends inside an instruction.
    {{0x8B}, 1, cut, "mov without its ModRM"},
    {{0x0F}, 1, cut, "0F alone"},
    {{0x8B, 0x44, 0x24}, 3, cut, "mov without its displacement"},
    {{0xE8, 0, 0, 0}, 4, cut, "call without the last byte of its offset"},
    {{0x66, 0xF3}, 2, cut, "prefixes only"},
};
// clang-format on

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    // Room for two hex digits, the space and the terminating zero: 0x0F is written as "0f ".
    char b[4];
    for (std::uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02x ", v);
        s += b;
    }
    return s;
}

// Decodes each row twice: once with exactly its own bytes, which shows that the decoder needs
// nothing beyond them, and once with more code behind them, which shows that it does not take too
// much.
TEST(Decoder, LengthsAndVerdicts) {
    for (const Case& c : cases) {
        // All rows share the same EXPECT lines, so without this trace a failure would not tell
        // which instruction it came from.
        SCOPED_TRACE(std::string(c.what) + ": " + hex(c.bytes));
        cpu::Instruction i = cpu::decode(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(i.length, c.length);
        // A null refused means that the Pentium has the instruction, and the row then holds "".
        // The std::string makes this a comparison of the text and not of two pointers.
        EXPECT_EQ(i.refused ? i.refused->pattern : "", std::string(c.pattern));
        // A decoded instruction takes the same bytes whatever follows it.
        if (c.pattern != cut) {
            // Truncated rows are left out because the added bytes would complete them: 8B 44 24
            // followed by 90 is a whole four-byte mov, so its length would rightly change from 3
            // to 4.
            std::vector<std::uint8_t> longer = c.bytes;
            longer.insert(longer.end(), 8, 0x90);
            EXPECT_EQ(cpu::decode(longer.data(), longer.size()).length, c.length);
        }
    }
}

// Ties the decoder's table of refused instructions to the cases above. A row added to that table
// fails here until a case with its pattern exists, and LengthsAndVerdicts then proves that the
// decoder really gives that pattern for the case's bytes.
TEST(Decoder, EveryRowIsReachedAndNamedOnce) {
    std::set<std::string> reached, patterns;
    // The set also gathers "" and the two constants. They do no harm, as the loop below only looks
    // up patterns that the refused table holds.
    for (const Case& c : cases) reached.insert(c.pattern);
    for (const cpu::RefusedInstruction& r : cpu::refused_instructions()) {
        // insert reports false in second when the pattern is already there, so two rows with the
        // same pattern fail; a case could not tell them apart.
        EXPECT_TRUE(patterns.insert(r.pattern).second) << r.pattern;
        EXPECT_TRUE(reached.count(r.pattern)) << "no case for " << r.pattern;
        EXPECT_NE(std::string(r.name), "");
        EXPECT_NE(std::string(r.why), "");
    }
}

// Runs the sweeps over a short routine that mixes accepted and refused instructions. The four
// start at offsets 0, 1, 4 and 9, and the base 0x1000 is added to each, so a wrong length anywhere
// would shift the addresses after it.
TEST(Decoder, SweepGivesAddressesNamesAndReasons) {
    // push ebp; cmovne eax, edx; movsd xmm0, [ebp+8]; ret
    const std::vector<std::uint8_t> code = {0x55, 0x0F, 0x45, 0xC2, 0xF2,
                                            0x0F, 0x10, 0x45, 0x08, 0xC3};
    std::vector<cpu::Finding> f = cpu::find_post_pentium(code.data(), code.size(), 0x1000);
    // Only the two refused instructions are findings; push and ret are passed over. This is an
    // ASSERT because the lines below index f[0] and f[1].
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].address, 0x1001u);
    // The text of a finding is the name of the refused row followed by the instruction's bytes in
    // hex, here the three from offset 1.
    EXPECT_EQ(f[0].instruction, "CMOVcc (0f 45 c2)");
    EXPECT_NE(f[0].reason.find("Pentium Pro"), std::string::npos);
    EXPECT_EQ(f[1].address, 0x1004u);
    EXPECT_EQ(f[1].length, 5u);
    // Checks just the bytes, the F2 prefix among them: it belongs to the instruction, which
    // therefore starts at offset 4 and not at 5.
    EXPECT_NE(f[1].instruction.find("(f2 0f 10 45 08)"), std::string::npos);
    // Unlike the findings, the starts include the accepted instructions, so this list has four
    // entries for the ten bytes.
    EXPECT_EQ(cpu::instruction_starts(code.data(), code.size(), 0x1000),
              (std::vector<std::uint32_t>{0x1000, 0x1001, 0x1004, 0x1009}));
    // The size limits the sweep, not the vector behind the pointer: with 1 only push ebp is seen,
    // which the Pentium has, and with 0 nothing is read as an instruction.
    EXPECT_TRUE(cpu::find_post_pentium(code.data(), 1, 0x1000).empty());
    EXPECT_TRUE(cpu::find_post_pentium(code.data(), 0, 0x1000).empty());
}

// The linker can leave two lists of addresses behind the code, one of constructors and one of
// destructors. Each is a word of FF bytes, its entries and a zero word. constructor_lists_size
// must return the bytes both take together, or 0 when the code does not end in such a pair.
TEST(Decoder, ConstructorListsAtTheEnd) {
    // A ret padded with nops to four bytes, so that the words put after it start at a multiple of
    // four.
    const std::vector<std::uint8_t> code = {0xC3, 0x90, 0x90, 0x90};
    // Each is one 32-bit word with its low byte first; entry is the address 0x00401010.
    const std::vector<std::uint8_t> minus1 = {0xFF, 0xFF, 0xFF, 0xFF}, zero = {0, 0, 0, 0},
                                    entry = {0x10, 0x10, 0x40, 0x00};
    // Puts the parts one after another, in the order given.
    auto join = [](std::vector<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    std::vector<std::uint8_t> empty_lists = join({code, minus1, zero, minus1, zero});
    // Two lists without entries are four words, the marker and the end of each: 4 * 4 = 16 bytes.
    // The code in front is not counted.
    EXPECT_EQ(cpu::constructor_lists_size(empty_lists.data(), empty_lists.size()), 16u);
    std::vector<std::uint8_t> with_entries =
        join({code, minus1, entry, entry, zero, minus1, entry, zero});
    // Seven words follow the code, four for the list with two entries and three for the list with
    // one: 7 * 4 = 28 bytes.
    EXPECT_EQ(cpu::constructor_lists_size(with_entries.data(), with_entries.size()), 28u);
    // The code is there twice to bring the whole to 16 bytes, the size of two empty lists, so the
    // answer 0 comes from the missing second list and not from a lack of bytes.
    std::vector<std::uint8_t> one_list = join({code, code, minus1, zero});
    EXPECT_EQ(cpu::constructor_lists_size(one_list.data(), one_list.size()), 0u);
    EXPECT_EQ(cpu::constructor_lists_size(code.data(), code.size()), 0u);
    // Also as long as two empty lists, but with no FF marker: a run of zeros at the end of a
    // section must not be taken for lists and cut off.
    std::vector<std::uint8_t> zeros(16, 0);
    EXPECT_EQ(cpu::constructor_lists_size(zeros.data(), zeros.size()), 0u);
}

}  // namespace

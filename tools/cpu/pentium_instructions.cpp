// The decoder: the one-byte and two-byte opcode maps of 32-bit code, each
// entry saying what follows the opcode (ModRM, immediates, a relative or far
// address) and whether the Pentium has the instruction.
#include "pentium_instructions.h"

#include <array>
#include <cstdio>
#include <optional>

namespace cpu {
namespace {

// clang-format off
constexpr RefusedInstruction refused_table[] = {
    {"SSE/SSE2 moves (movups, movss, movupd, movsd, movlps, movhps, unpcklps)", "0F 10-17",
     "XMM registers: SSE from the Pentium III and Athlon XP, SSE2 from the Pentium 4; the Pentium, Pentium II and K6-2 fault"},
    {"SSE prefetch (prefetchnta, prefetcht0-t2)", "0F 18 /0-3",
     "SSE: Pentium III and Athlon XP on"},
    {"multi-byte and hint NOPs (nopw, nopl, endbr32)", "0F 18 /4-7, 0F 19-1F",
     "Pentium Pro on: an invalid opcode on the Pentium"},
    {"SSE/SSE2 moves, conversions and compares (movaps, cvtsi2sd, cvttsd2si, ucomisd, comisd)", "0F 28-2F",
     "XMM registers: SSE and SSE2 only"},
    {"CMOVcc", "0F 40-4F",
     "Pentium Pro on: the Pentium, Pentium MMX and K6-2 lack it"},
    {"SSE/SSE2 arithmetic and logic (movmskpd, sqrtsd, andpd, xorps, addsd, mulsd, cvtsd2ss, minsd)", "0F 50-5F",
     "XMM registers: SSE and SSE2 only"},
    {"MMX and SSE2 integer (punpck, pack, pcmpeq, pshufw, psrl, movd, movq, movdqa)", "0F 60-76, 0F 7E-7F",
     "MMX registers from the Pentium MMX and K6, with a 66 or F3 prefix SSE2: the Pentium has neither"},
    {"EMMS", "0F 77",
     "MMX: Pentium MMX and K6 on"},
    {"VMX (vmread, vmwrite)", "0F 78-79",
     "virtualisation instructions of much later processors"},
    {"SSE3 (haddpd, hsubpd)", "0F 7C-7D",
     "SSE3: Pentium 4 (Prescott) on"},
    {"FXSAVE, FXRSTOR, LDMXCSR, STMXCSR, XSAVE, CLFLUSH, LFENCE, MFENCE, SFENCE", "0F AE",
     "Pentium II (fxsave) and SSE/SSE2 on"},
    {"SSE/SSE2 compares, shuffles and inserts (cmpsd, movnti, pinsrw, pextrw, shufpd)", "0F C2-C6",
     "SSE and SSE2 only"},
    {"MMX, SSE and SSE2 integer (psrlw, paddq, pmuludq, pmovmskb, pxor, movntq, lddqu)", "0F D0-FF",
     "MMX registers from the Pentium MMX and K6, XMM registers from the Pentium III"},
    {"three-byte opcodes (SSSE3, SSE4, MOVBE, CRC32)", "0F 38 xx, 0F 3A xx",
     "Core 2 and later"},
    {"3DNow! and AMD prefetch (femms, prefetch, prefetchw, pfadd)", "0F 0D, 0F 0E, 0F 0F",
     "AMD's K6-2 and Athlon only: an invalid opcode on every Intel processor of the time"},
    {"SYSENTER, SYSEXIT", "0F 34-35",
     "Pentium II on"},
    {"SYSCALL, SYSRET", "0F 05, 0F 07",
     "AMD's K6 on: an invalid opcode on Intel's 32-bit processors"},
    {"RDPMC", "0F 33",
     "Pentium Pro and Pentium MMX on"},
    {"POPCNT, TZCNT, LZCNT", "F3 0F B8, F3 0F BC-BD",
     "much later processors; on older ones F3 0F BC/BD run as BSF/BSR and give another result"},
    {"RDRAND, RDSEED and later forms of group 9 (xsaves, vmptrld)", "0F C7 other than /1 with memory",
     "much later processors (0F C7 /1 is the Pentium's CMPXCHG8B)"},
    {"later system instructions (VMX, MONITOR, MWAIT, XGETBV, RDTSCP, SWAPGS)", "0F 01 with a register operand, other than /4 and /6",
     "much later processors (SMSW and LMSW are the 286's)"},
    {"FCMOVcc", "DA C0-DF, DB C0-DF",
     "Pentium Pro on: the Pentium, Pentium MMX and K6-2 lack it"},
    {"FCOMI, FUCOMI, FCOMIP, FUCOMIP", "DB E8-F7, DF E8-F7",
     "Pentium Pro on: the Pentium, Pentium MMX and K6-2 lack it"},
    {"FISTTP", "DB /1, DD /1, DF /1 with memory",
     "SSE3: Pentium 4 (Prescott) on"},
    {"VEX-encoded (AVX, BMI)", "C4, C5 with a register ModRM",
     "much later processors (with a memory operand C4 and C5 are LES and LDS)"},
    {"EVEX-encoded (AVX-512)", "62 with a register ModRM",
     "much later processors (with a memory operand 62 is BOUND)"},
    {"not a Pentium instruction", "any other bytes",
     "undefined on the Pentium (or data among the code): an invalid-opcode fault, or something no compiler meant"},
    {"truncated instruction", "the code ends inside an instruction",
     "the processor would read past the code"},
};
// clang-format on

constexpr std::size_t rule_count = sizeof refused_table / sizeof refused_table[0];
// These two rows are found by position, so new rows must go in before them and their order must
// stay. decode and the rules compare and return them by pointer, not by text.
const RefusedInstruction* const unknown = &refused_table[rule_count - 2];
const RefusedInstruction* const truncated = &refused_table[rule_count - 1];

// Finds a row by the exact text of its pattern, so a pattern changed in the table must be changed
// in the callers too. A text that matches no row yields unknown, and decode then steps over one
// byte instead of the whole instruction.
const RefusedInstruction* rule(const char* pattern) {
    for (const RefusedInstruction& r : refused_table)
        if (std::string(r.pattern) == pattern) return &r;
    return unknown;  // (never: every pattern below is one of the table's)
}

// What follows an opcode.
enum class Operands : std::uint8_t {
    // Being the first value, this is what a zero-initialised map holds; one_byte_map relies on it
    // for the entries it leaves unset.
    none,
    modrm,
    modrm_ib,
    modrm_iz,  // ModRM, then a word or a double word by the operand size
    ib,
    iw,
    iz,
    rel8,
    relz,
    iw_ib,           // ENTER
    far,             // a far address: offset (iz) and selector
    moffs,           // an offset by the address size
    modrm_register,  // MOV to and from control and debug registers: ModRM is always a register
    // Reads no further bytes; two_byte_rule turns it into unknown.
    invalid,
};

// The instruction being read: its bytes, how far, and its prefixes.
struct Reader {
    const std::uint8_t* code;
    std::size_t size;
    // Stays at or below size: next and skip stop at the end, which keeps the subtraction in skip
    // from wrapping.
    std::size_t at = 0;
    // Set by the first read past the end and not cleared again. Reading then goes on with zeros,
    // so most steps need no check of their own; decode tests the flag once at the end and drops
    // whatever rule was found.
    bool cut = false;
    bool operand16 = false, address16 = false;
    std::uint8_t rep = 0;  // the last F2 or F3
    // The fields of the last ModRM read. The rules that tell apart instructions sharing an opcode
    // use them, so the operands must be read before a rule is asked.
    std::uint8_t mod = 0, reg = 0, rm = 0;

    std::uint8_t peek() {
        if (at >= size) {
            cut = true;
            return 0;
        }
        return code[at];
    }
    std::uint8_t next() {
        std::uint8_t b = peek();
        if (!cut) ++at;
        return b;
    }
    void skip(std::size_t n) {
        // Compares with what is left rather than adding n to at, so the test cannot overflow.
        if (size - at < n) {
            cut = true;
            at = size;
        } else {
            at += n;
        }
    }
    // ModRM and what it brings: SIB and displacement.
    void modrm() {
        // For 8B 44 24 08 the ModRM 44 gives mod 1, reg 0, rm 4; rm 4 brings the SIB byte 24, and
        // mod 1 one byte of displacement, 08. The instruction is four bytes long.
        std::uint8_t m = next();
        mod = m >> 6;
        reg = (m >> 3) & 7;
        rm = m & 7;
        // Mod 3 names a register, so neither SIB nor displacement follows.
        if (mod == 3) return;
        // 16-bit addressing has no SIB byte, and its form without a base register is rm 6 where
        // 32-bit addressing has 5.
        if (address16) {
            if (mod == 1) skip(1);
            else if (mod == 2 || (mod == 0 && rm == 6)) skip(2);
            return;
        }
        // The base comes from rm, or from the low three bits of the SIB byte if there is one. With
        // mod 0 a base of 5 means no base register but a 32-bit displacement, in both cases, so
        // one test below serves both. The member rm keeps its value from the ModRM.
        std::uint8_t base = rm;
        if (rm == 4) base = next() & 7;
        if (mod == 1) skip(1);
        else if (mod == 2 || (mod == 0 && base == 5)) skip(4);
    }
    // The size of an immediate or relative address that follows the operand size: four bytes, or
    // two after a 66 prefix.
    std::size_t z() const { return operand16 ? 2 : 4; }
    // The operands that follow the opcode (and its ModRM).
    void operands(Operands o) {
        // Reads past the operands in the order they are encoded: ModRM with its SIB and
        // displacement first, then the immediate. It judges nothing; mod, reg and rm are left for
        // the rules.
        switch (o) {
            case Operands::none:
            case Operands::invalid: break;
            case Operands::modrm: modrm(); break;
            case Operands::modrm_ib:
                modrm();
                skip(1);
                break;
            case Operands::modrm_iz:
                modrm();
                skip(z());
                break;
            case Operands::ib:
            case Operands::rel8: skip(1); break;
            case Operands::iw: skip(2); break;
            case Operands::iz:
            case Operands::relz: skip(z()); break;
            case Operands::iw_ib: skip(3); break;
            // The selector adds two bytes to the offset: six in all, or four after a 66 prefix.
            case Operands::far: skip(z() + 2); break;
            // The offset's length follows the address size (prefix 67), not the operand size (66).
            case Operands::moffs: skip(address16 ? 2 : 4); break;
            // These moves ignore the top two bits of ModRM. Calling modrm() would take SIB or
            // displacement bytes that are not there whenever those bits are not 3.
            case Operands::modrm_register: {
                std::uint8_t m = next();
                mod = 3;
                reg = (m >> 3) & 7;
                rm = m & 7;
                break;
            }
        }
    }
};

// The one-byte map, without the prefixes, 0F and the groups decoded apart.
constexpr std::array<Operands, 256> one_byte_map() {
    // Entries not set below stay none. They are prefixes, which decode_into consumes before it
    // looks anything up here.
    std::array<Operands, 256> m{};
    // The eight arithmetic operations share one layout, eight opcodes apart. The loop also writes
    // none for 0F and for the segment prefixes 26, 2E, 36 and 3E, which decode_into handles before
    // the lookup.
    for (int op = 0x00; op < 0x40; op += 8) {
        m[op] = m[op + 1] = m[op + 2] = m[op + 3] = Operands::modrm;  // ALU r/m forms
        m[op + 4] = Operands::ib;
        m[op + 5] = Operands::iz;
        m[op + 6] = m[op + 7] = Operands::none;  // push/pop segment, daa/das/aaa/aas
    }
    for (int op = 0x40; op < 0x62; ++op)
        m[op] = Operands::none;           // inc, dec, push, pop, pusha, popa
    m[0x62] = m[0x63] = Operands::modrm;  // bound, arpl
    m[0x68] = Operands::iz;
    m[0x69] = Operands::modrm_iz;
    m[0x6A] = Operands::ib;
    m[0x6B] = Operands::modrm_ib;
    for (int op = 0x6C; op < 0x70; ++op) m[op] = Operands::none;
    for (int op = 0x70; op < 0x80; ++op) m[op] = Operands::rel8;
    m[0x80] = m[0x82] = m[0x83] = Operands::modrm_ib;
    m[0x81] = Operands::modrm_iz;
    for (int op = 0x84; op < 0x90; ++op) m[op] = Operands::modrm;
    // The range is filled first and its exception, the far call 9A, set afterwards; the other
    // order would overwrite it. A8 and A9 below depend on the same order.
    for (int op = 0x90; op < 0xA0; ++op) m[op] = Operands::none;
    m[0x9A] = Operands::far;
    for (int op = 0xA0; op < 0xA4; ++op) m[op] = Operands::moffs;
    for (int op = 0xA4; op < 0xB0; ++op) m[op] = Operands::none;
    m[0xA8] = Operands::ib;
    m[0xA9] = Operands::iz;
    for (int op = 0xB0; op < 0xB8; ++op) m[op] = Operands::ib;
    for (int op = 0xB8; op < 0xC0; ++op) m[op] = Operands::iz;
    m[0xC0] = m[0xC1] = Operands::modrm_ib;
    m[0xC2] = Operands::iw;
    m[0xC3] = Operands::none;
    m[0xC4] = m[0xC5] = Operands::modrm;  // les, lds
    m[0xC6] = Operands::modrm_ib;
    m[0xC7] = Operands::modrm_iz;
    m[0xC8] = Operands::iw_ib;
    m[0xC9] = Operands::none;
    m[0xCA] = Operands::iw;
    m[0xCB] = m[0xCC] = Operands::none;
    m[0xCD] = Operands::ib;
    m[0xCE] = m[0xCF] = Operands::none;
    for (int op = 0xD0; op < 0xD4; ++op) m[op] = Operands::modrm;
    m[0xD4] = m[0xD5] = Operands::ib;                              // aam, aad
    m[0xD6] = m[0xD7] = Operands::none;                            // salc, xlat
    for (int op = 0xD8; op < 0xE0; ++op) m[op] = Operands::modrm;  // x87
    for (int op = 0xE0; op < 0xE4; ++op) m[op] = Operands::rel8;
    for (int op = 0xE4; op < 0xE8; ++op) m[op] = Operands::ib;
    m[0xE8] = m[0xE9] = Operands::relz;
    m[0xEA] = Operands::far;
    m[0xEB] = Operands::rel8;
    for (int op = 0xEC; op < 0xF0; ++op) m[op] = Operands::none;
    m[0xF1] = m[0xF4] = m[0xF5] = Operands::none;  // icebp, hlt, cmc
    // Only /0 and /1 carry the immediate, which the map cannot express, so decode_into adds it
    // once reg is known.
    m[0xF6] = m[0xF7] = Operands::modrm;           // group 3: test takes an immediate
    for (int op = 0xF8; op < 0xFE; ++op) m[op] = Operands::none;
    m[0xFE] = m[0xFF] = Operands::modrm;
    return m;
}
constexpr std::array<Operands, 256> one_byte = one_byte_map();

// The two-byte map (after 0F): the operands; which of these the Pentium
// lacks is two_byte_rule's.
constexpr std::array<Operands, 256> two_byte_map() {
    std::array<Operands, 256> m{};
    // The default comes first and the exceptions overwrite it, so the order of the steps below
    // matters. Opcodes the Pentium lacks still get their operands here, because a refused
    // instruction must have its right length for the walk to go on after it.
    for (Operands& o : m) o = Operands::modrm;  // most of the map, MMX and SSE included
    for (int op : {0x04, 0x0A, 0x0C, 0x24, 0x25, 0x26, 0x27, 0x36, 0x39, 0x3B, 0x3C, 0x3D, 0x3E,
                   0x3F, 0x7A, 0x7B, 0xA6, 0xA7})
        m[op] = Operands::invalid;
    for (int op : {0x05, 0x06, 0x07, 0x08, 0x09, 0x0B, 0x0E, 0x30, 0x31, 0x32, 0x33,
                   0x34, 0x35, 0x37, 0x77, 0xA0, 0xA1, 0xA2, 0xA8, 0xA9, 0xAA})
        m[op] = Operands::none;
    m[0x0F] = Operands::modrm_ib;  // 3DNow!: the operation is the last byte
    for (int op = 0x20; op < 0x24; ++op) m[op] = Operands::modrm_register;
    for (int op = 0x70; op < 0x74; ++op) m[op] = Operands::modrm_ib;
    for (int op = 0x80; op < 0x90; ++op) m[op] = Operands::relz;
    // skip_vector_encoded also reads the modrm_ib entries of this map, to learn whether an
    // instruction in VEX or EVEX form ends with an immediate.
    m[0xA4] = m[0xAC] = m[0xBA] = Operands::modrm_ib;
    m[0xC2] = m[0xC4] = m[0xC5] = m[0xC6] = Operands::modrm_ib;
    for (int op = 0xC8; op < 0xD0; ++op) m[op] = Operands::none;  // bswap
    return m;
}
constexpr std::array<Operands, 256> two_byte = two_byte_map();

// The row of a two-byte opcode the Pentium lacks, or null (R holds the
// decoded ModRM).
const RefusedInstruction* two_byte_rule(std::uint8_t op, const Reader& r) {
    // The tests run from top to bottom and the first match wins. An opcode that passes them all is
    // one the Pentium has.
    if (two_byte[op] == Operands::invalid) return unknown;
    if (op >= 0x10 && op <= 0x17) return rule("0F 10-17");
    // Opcode 18 is shared: reg 0 to 3 are the prefetches, the rest hint NOPs.
    if (op == 0x18) return r.reg < 4 ? rule("0F 18 /0-3") : rule("0F 18 /4-7, 0F 19-1F");
    if (op >= 0x19 && op <= 0x1F) return rule("0F 18 /4-7, 0F 19-1F");
    if (op >= 0x28 && op <= 0x2F) return rule("0F 28-2F");
    if (op >= 0x40 && op <= 0x4F) return rule("0F 40-4F");
    if (op >= 0x50 && op <= 0x5F) return rule("0F 50-5F");
    if ((op >= 0x60 && op <= 0x76) || op == 0x7E || op == 0x7F) return rule("0F 60-76, 0F 7E-7F");
    if (op == 0x77) return rule("0F 77");
    if (op == 0x78 || op == 0x79) return rule("0F 78-79");
    if (op == 0x7C || op == 0x7D) return rule("0F 7C-7D");
    if (op == 0xAE) return rule("0F AE");
    if (op >= 0xC2 && op <= 0xC6) return rule("0F C2-C6");
    if (op >= 0xD0) return rule("0F D0-FF");
    if (op == 0x0D || op == 0x0E || op == 0x0F) return rule("0F 0D, 0F 0E, 0F 0F");
    if (op == 0x34 || op == 0x35) return rule("0F 34-35");
    if (op == 0x05 || op == 0x07) return rule("0F 05, 0F 07");
    if (op == 0x33) return rule("0F 33");
    if (op == 0x37) return unknown;  // getsec
    // The prefix decides here: F3 0F B8 is POPCNT. On the next line, BC and BD without F3 are
    // plain BSF and BSR, which fall through and are accepted.
    if (op == 0xB8) return r.rep == 0xF3 ? rule("F3 0F B8, F3 0F BC-BD") : unknown;
    if ((op == 0xBC || op == 0xBD) && r.rep == 0xF3) return rule("F3 0F B8, F3 0F BC-BD");
    // One form of C7 is accepted, CMPXCHG8B, which needs both reg 1 and a memory operand.
    if (op == 0xC7 && !(r.reg == 1 && r.mod != 3)) return rule("0F C7 other than /1 with memory");
    if (op == 0x00 && r.reg >= 6) return unknown;
    // With a register operand only /4 (SMSW) and /6 (LMSW) are accepted.
    if (op == 0x01 && r.mod == 3 && r.reg != 4 && r.reg != 6)
        return rule("0F 01 with a register operand, other than /4 and /6");
    if (op == 0x01 && r.mod != 3 && r.reg == 5) return unknown;
    // The bit tests with an immediate use /4 to /7; /0 to /3 are unassigned.
    if (op == 0xBA && r.reg < 4) return unknown;
    // These load a far pointer from memory, so a register form has no meaning.
    if ((op == 0xB2 || op == 0xB4 || op == 0xB5) && r.mod == 3) return unknown;  // lss, lfs, lgs
    return nullptr;
}

// The row of an x87 instruction (D8-DF and its ModRM) the Pentium lacks, or
// null.
const RefusedInstruction* x87_rule(std::uint8_t op, const Reader& r) {
    // Rebuilds the ModRM byte of a register form, so the cases below can compare with the second
    // byte as opcode tables write it. For DB F1, reg 6 and rm 1 give C0 + 30 + 1 = F1, which falls
    // in the FCOMI and FUCOMI range.
    const std::uint8_t low = static_cast<std::uint8_t>(0xC0 | (r.reg << 3) | r.rm);
    if (r.mod != 3) {
        if (r.reg == 1 && (op == 0xDB || op == 0xDD || op == 0xDF))
            return rule("DB /1, DD /1, DF /1 with memory");
        // The unassigned memory forms: D9 /1, DB /4 and /6, DD /5.
        if ((op == 0xD9 && r.reg == 1) || (op == 0xDB && (r.reg == 4 || r.reg == 6)) ||
            (op == 0xDD && r.reg == 5))
            return unknown;
        return nullptr;
    }
    switch (op) {
        case 0xD8: return nullptr;
        case 0xD9:
            // Accepts C0 to D0 (fld, fxch, fnop) and E0 to FF without the five holes E2, E3, E6,
            // E7 and EF.
            if (low == 0xD0 || low < 0xD0 ||
                (low >= 0xE0 && low != 0xE2 && low != 0xE3 && low != 0xE6 && low != 0xE7 &&
                 low != 0xEF))
                return nullptr;
            return unknown;
        case 0xDA:
            if (low < 0xE0) return rule("DA C0-DF, DB C0-DF");
            return low == 0xE9 ? nullptr : unknown;  // fucompp
        case 0xDB:
            if (low < 0xE0) return rule("DA C0-DF, DB C0-DF");
            if (low >= 0xE8 && low <= 0xF7) return rule("DB E8-F7, DF E8-F7");
            return low <= 0xE4 ? nullptr : unknown;  // feni, fdisi, fclex, finit, fsetpm
        case 0xDC: return nullptr;
        // Accepts C0 to C7 (ffree) and D0 to EF (fst, fstp, fucom, fucomp).
        case 0xDD: return (low < 0xC8 || (low >= 0xD0 && low < 0xF0)) ? nullptr : unknown;
        // Between D0 and DF only D9 (fcompp) is accepted; the arithmetic forms that pop lie on
        // either side.
        case 0xDE: return (low < 0xD0 || low == 0xD9 || low >= 0xE0) ? nullptr : unknown;
        default:  // DF
            if (low >= 0xE8 && low <= 0xF7) return rule("DB E8-F7, DF E8-F7");
            return low == 0xE0 ? nullptr : unknown;  // fnstsw ax
    }
}

// A VEX (C4, C5) or EVEX (62) encoded instruction, from its first byte: only
// its length matters, to go on after it.
void skip_vector_encoded(Reader& r, std::uint8_t first) {
    // Map 1 stands for the opcodes after 0F, 2 for those after 0F 38, 3 for those after 0F 3A. The
    // short C5 form has no map field and implies 1.
    std::uint8_t map = 1;
    if (first == 0xC5) {
        r.skip(1);
    } else if (first == 0xC4) {
        map = r.next() & 0x1F;
        r.skip(1);
    } else {  // 62
        map = r.next() & 0x07;
        r.skip(2);
    }
    std::uint8_t op = r.next();
    if (map == 1 && op == 0x77) return;  // vzeroupper, vzeroall
    r.modrm();
    // Map 3 instructions all end with an immediate byte; for map 1 the two-byte map knows which
    // do. In C5 F9 70 C1 1B, F9 is skipped, opcode 70 is modrm_ib there, C1 is the ModRM and 1B
    // the immediate: five bytes in all.
    if (map == 3 || (map == 1 && two_byte[op] == Operands::modrm_ib)) r.skip(1);
}

// Reads one instruction from its prefixes to its last byte and returns the row that refuses it, or
// null if the Pentium has it. The length is left in r.at and counts only if r.cut is still false,
// so callers must look at cut before the returned row.
const RefusedInstruction* decode_into(Reader& r) {
    std::uint8_t op = 0;
    for (;;) {
        op = r.next();
        // Past the end next returns 0, which would otherwise pass for opcode 00.
        if (r.cut) return truncated;
        // Takes prefixes in any order and number. Of F2 and F3 the last one counts; lock and
        // segment overrides change neither length nor rule, so they are just passed over. decode
        // enforces the limit on the total length.
        if (op == 0x66) r.operand16 = true;
        else if (op == 0x67) r.address16 = true;
        else if (op == 0xF2 || op == 0xF3) r.rep = op;
        else if (op != 0xF0 && op != 0x26 && op != 0x2E && op != 0x36 && op != 0x3E && op != 0x64 &&
                 op != 0x65)
            break;
    }
    if (op == 0x0F) {
        op = r.next();
        if (op == 0x38 || op == 0x3A) {
            // The third opcode byte does not matter for the length: after 3A an immediate follows
            // the ModRM, after 38 none. Running out of bytes here is caught by decode.
            r.next();
            r.operands(op == 0x3A ? Operands::modrm_ib : Operands::modrm);
            return rule("0F 38 xx, 0F 3A xx");
        }
        if (r.cut) return truncated;
        r.operands(two_byte[op]);
        return two_byte_rule(op, r);
    }
    // In 32-bit code LES, LDS and BOUND exist only with a memory operand, so top bits 11 in the
    // next byte mark a vector encoding instead. The byte is only peeked at, because either path
    // still has to read it: C5 F8 77 is VEX, C5 08 is LDS with a ModRM of 08.
    if ((op == 0xC4 || op == 0xC5 || op == 0x62) && (r.peek() >> 6) == 3) {
        skip_vector_encoded(r, op);
        return op == 0x62 ? rule("62 with a register ModRM") : rule("C4, C5 with a register ModRM");
    }
    r.operands(one_byte[op]);
    switch (op) {
        case 0xF6:
        case 0xF7:
            // TEST is the one operation of this group with an immediate. F7 C1 00 01 00 00 is
            // opcode, ModRM and four bytes, six in all; with a 66 prefix the immediate is two
            // bytes and the whole takes five.
            if (r.reg == 0 || r.reg == 1) r.skip(op == 0xF6 ? 1 : r.z());  // test r/m, imm
            return nullptr;
        case 0x8F:
        case 0xC6:
        case 0xC7: return r.reg == 0 ? nullptr : unknown;  // pop, mov (XOP and TSX otherwise)
        case 0xFE: return r.reg < 2 ? nullptr : unknown;
        case 0xFF:
            // /7 is unassigned, and /3 and /5, the far call and jump, take their address from
            // memory only.
            if (r.reg == 7 || (r.mod == 3 && (r.reg == 3 || r.reg == 5))) return unknown;
            return nullptr;
        case 0x62:
        case 0xC4:
        case 0xC5:
        case 0x8D: return r.mod == 3 ? unknown : nullptr;  // bound, les, lds, lea
        default: break;
    }
    // Asked after the operands are read, since x87_rule works from mod, reg and rm.
    if (op >= 0xD8 && op <= 0xDF) return x87_rule(op, r);
    return nullptr;
}

std::string bytes_text(const std::uint8_t* code, std::size_t length) {
    std::string s;
    // Two digits and the terminating zero fit.
    char hex[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", code[i]);
        if (i) s += ' ';
        s += hex;
    }
    return s;
}

}  // namespace

// The span views the static table, so it and the row pointers handed out in instructions and
// findings stay valid for the whole run.
std::span<const RefusedInstruction> refused_instructions() { return refused_table; }

// With at least one byte given, the length returned is at least 1, which is what makes the loops
// below end. An unknown instruction gets length 1 so that decoding resumes at the very next byte:
// for 0F 04 90, 0F alone is reported, then 04 90 is read as an ADD with an immediate.
Instruction decode(const std::uint8_t* code, std::size_t size) {
    if (size == 0) return {0, truncated};
    Reader r{code, size};
    const RefusedInstruction* refused = decode_into(r);
    // Takes all remaining bytes as the length, so a walk over the code stops here.
    if (r.cut) return {static_cast<std::uint32_t>(size), truncated};
    // No instruction is longer than 15 bytes: the processor faults.
    if (r.at > 15 || refused == unknown) return {1, unknown};
    return {static_cast<std::uint32_t>(r.at), refused};
}

// Decodes the code in one straight line from its first byte, without following jumps, so data
// lying among the code is decoded as well. The address given is that of code[0].
std::vector<Finding> find_post_pentium(const std::uint8_t* code, std::size_t size,
                                       std::uint32_t address) {
    std::vector<Finding> findings;
    for (std::size_t at = 0; at < size;) {
        Instruction i = decode(code + at, size - at);
        // Rows unknown and truncated count as findings too; only a null row is an instruction the
        // Pentium has.
        if (i.refused) {
            findings.push_back(
                {static_cast<std::uint32_t>(address + at),
                 std::string(i.refused->name) + " (" + bytes_text(code + at, i.length) + ")",
                 i.refused->why, i.length, i.refused});
        }
        at += i.length;
    }
    return findings;
}

// Takes the same steps as find_post_pentium, so the address of each finding is also one of these
// starts. A byte that decodes as unknown is a start of its own.
std::vector<std::uint32_t> instruction_starts(const std::uint8_t* code, std::size_t size,
                                              std::uint32_t address) {
    std::vector<std::uint32_t> starts;
    for (std::size_t at = 0; at < size; at += decode(code + at, size - at).length)
        starts.push_back(static_cast<std::uint32_t>(address + at));
    return starts;
}

// Measures two lists of 32-bit words lying at the very end of the code, each a word -1, its
// entries and a word 0. Returns their size in bytes together, or 0 if the end does not have that
// form. Two empty lists take 16 bytes, and each entry adds 4.
std::size_t constructor_lists_size(const std::uint8_t* code, std::size_t size) {
    auto word = [&](std::size_t end) {
        // Reads the little-endian word that ends just before end, so end must be at least 4. The
        // top byte is made unsigned before the shift, since 24 places would carry an int into its
        // sign bit.
        return static_cast<std::uint32_t>(code[end - 4] | code[end - 3] << 8 | code[end - 2] << 16 |
                                          std::uint32_t(code[end - 1]) << 24);
    };
    // From the end: a word 0, entries back to a word -1; twice.
    std::size_t end = size;
    for (int list = 0; list < 2; ++list) {
        // Eight bytes are the least a list can take, its 0 and its -1. The size is tested first so
        // that word does not read before the code.
        if (end < 8 || word(end) != 0) return 0;
        end -= 4;
        while (end >= 4 && word(end) != 0xFFFFFFFFu && word(end) != 0) end -= 4;
        // The walk back can also stop at a 0 or run out of words; in both cases this is no list,
        // and the first one found does not count alone.
        if (end < 4 || word(end) != 0xFFFFFFFFu) return 0;
        end -= 4;
    }
    // After both rounds end is the offset of the first list's -1, where whatever precedes the
    // lists stops.
    return size - end;
}

}  // namespace cpu

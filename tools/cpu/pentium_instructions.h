// What a Pentium executes: a decoder of 32-bit x86 code (lengths of every
// instruction: prefixes, opcode, ModRM, SIB, displacement, immediate) that
// sweeps a code section from its start and names every instruction a
// Pentium (P54C, no MMX) cannot execute: MMX, SSE and later, CMOVcc, FCMOVcc,
// FCOMI, multi-byte NOPs, SYSENTER, and whatever is no instruction of it at
// all. The gauge files must run on the processors of the simulator's years
// (Pentium, Pentium II and III, K6-2, Athlon XP); the refused instructions
// are listed once, in refused_instructions().
#ifndef KSV80_TOOLS_CPU_PENTIUM_INSTRUCTIONS_H
#define KSV80_TOOLS_CPU_PENTIUM_INSTRUCTIONS_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cpu {

// One row of the table of refused instructions.
struct RefusedInstruction {
    const char* name;     // "CMOVcc"
    const char* pattern;  // the opcode bytes, "0F 40-4F"
    const char* why;      // which processors have it, what happens on the others
};

// Every row, the last two for bytes that are no instruction of the Pentium
// and for an instruction cut off at the end of the code.
std::span<const RefusedInstruction> refused_instructions();

// One decoded instruction.
struct Instruction {
    std::uint32_t length = 0;                     // at least 1
    const RefusedInstruction* refused = nullptr;  // null: the Pentium runs it
};

// Decodes the instruction at CODE (SIZE bytes available). Always gives a
// length of at least 1: bytes that are no instruction give the table's
// "unknown" row and length 1, an instruction cut off by SIZE the "truncated"
// row and the bytes that are left.
Instruction decode(const std::uint8_t* code, std::size_t size);

struct Finding {
    std::uint32_t address = 0;  // of the instruction
    std::string instruction;    // its row's name and its bytes: "CMOVcc (0f 45 c2)"
    std::string reason;         // the row's why
    std::uint32_t length = 0;   // its bytes
    const RefusedInstruction* rule = nullptr;
};

// Sweeps SIZE bytes of code from its first byte, which is at ADDRESS, and
// gives every instruction the Pentium does not execute, in address order.
std::vector<Finding> find_post_pentium(const std::uint8_t* code, std::size_t size,
                                       std::uint32_t address);

// The start of every instruction of that sweep, in order (for comparing the
// decoder's boundaries with another disassembler's).
std::vector<std::uint32_t> instruction_starts(const std::uint8_t* code, std::size_t size,
                                              std::uint32_t address);

// MinGW's linker ends the code section with the lists of constructors and
// destructors: each a word -1, the entries, a word 0. Gives how many bytes at
// the end of CODE those two lists take (0 when the code does not end so), so
// that a sweep can stop before this data.
std::size_t constructor_lists_size(const std::uint8_t* code, std::size_t size);

}  // namespace cpu

#endif  // KSV80_TOOLS_CPU_PENTIUM_INSTRUCTIONS_H

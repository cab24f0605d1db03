/*
 * Turns the bytes of an ELF file into the names it exports and the libraries it needs. read_elf
 * checks the magic and picks the 32-bit or 64-bit record types; read then loads the section
 * headers and walks the dynamic symbol and dynamic sections, finding each one's string table
 * through its sh_link. Records are copied out through one bounds check, and names through another,
 * so a bad offset ends in a std::runtime_error instead of a read past the buffer.
 */
#include "elf_file.h"

#include <elf.h>

#include <cstring>
#include <stdexcept>

namespace validate {
namespace {

template <typename Ehdr, typename Shdr, typename Sym, typename Dyn,
          unsigned char (*Bind)(unsigned char), unsigned char (*Type)(unsigned char)>
ElfFile read(const std::vector<uint8_t>& b) {
    auto fail = [](const std::string& why) { throw std::runtime_error("ELF: " + why); };
    auto within = [&](uint64_t offset, uint64_t size) {
        // The size is compared with what remains after the offset; adding the two could wrap for a
        // huge 64-bit offset and pass.
        return offset <= b.size() && size <= b.size() - offset;
    };
    auto get = [&](auto& out, uint64_t offset) {
        if (!within(offset, sizeof out)) fail("a record past the end of the file");
        std::memcpy(&out, b.data() + offset, sizeof out);
    };
    auto string_at = [&](const Shdr& table, uint64_t index) {
        if (index >= table.sh_size || !within(table.sh_offset, table.sh_size))
            fail("a name outside its string table");
        const char* start = reinterpret_cast<const char*>(b.data() + table.sh_offset + index);
        size_t room = static_cast<size_t>(table.sh_size - index);
        // strnlen gives room itself when no zero byte lies within the table, which is how an
        // unterminated name shows.
        size_t n = strnlen(start, room);
        if (n == room) fail("a name without its end");
        return std::string(start, n);
    };
    Ehdr h;
    get(h, 0);
    if (h.e_shoff == 0 || h.e_shentsize != sizeof(Shdr)) fail("no section headers");
    if (!within(h.e_shoff, uint64_t{h.e_shnum} * sizeof(Shdr)))
        fail("section headers past the end");
    std::vector<Shdr> sections(h.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i) get(sections[i], h.e_shoff + i * sizeof(Shdr));
    auto linked = [&](const Shdr& s) -> const Shdr& {
        if (s.sh_link >= sections.size()) fail("a section linked to no section");
        return sections[s.sh_link];
    };
    ElfFile out;
    for (const Shdr& s : sections) {
        if (s.sh_type == SHT_DYNSYM) {
            if (s.sh_entsize != sizeof(Sym) || !within(s.sh_offset, s.sh_size))
                fail("a damaged symbol table");
            const Shdr& names = linked(s);
            // Entry 0 of a symbol table is reserved by the ELF format, so the walk starts at entry
            // 1.
            for (uint64_t at = sizeof(Sym); at + sizeof(Sym) <= s.sh_size; at += sizeof(Sym)) {
                Sym sym;
                get(sym, s.sh_offset + at);
                unsigned char bind = Bind(sym.st_info);
                // An undefined symbol is one this file imports, and a local one is invisible to
                // others; neither is an export.
                if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
                out.exports.push_back(
                    {string_at(names, sym.st_name), Type(sym.st_info) == STT_FUNC});
            }
        } else if (s.sh_type == SHT_DYNAMIC) {
            if (!within(s.sh_offset, s.sh_size)) fail("a damaged dynamic section");
            const Shdr& names = linked(s);
            for (uint64_t at = 0; at + sizeof(Dyn) <= s.sh_size; at += sizeof(Dyn)) {
                Dyn d;
                get(d, s.sh_offset + at);
                // DT_NULL ends the array even where the section has room after it.
                if (d.d_tag == DT_NULL) break;
                if (d.d_tag == DT_NEEDED) out.needed.push_back(string_at(names, d.d_un.d_val));
            }
        }
    }
    return out;
}

// The ELF macros cannot be template arguments, so these functions wrap them for read.
unsigned char bind32(unsigned char i) { return ELF32_ST_BIND(i); }
unsigned char type32(unsigned char i) { return ELF32_ST_TYPE(i); }
unsigned char bind64(unsigned char i) { return ELF64_ST_BIND(i); }
unsigned char type64(unsigned char i) { return ELF64_ST_TYPE(i); }

}  // namespace

ElfFile read_elf(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
        throw std::runtime_error("ELF: not an ELF file");
    if (bytes[EI_CLASS] == ELFCLASS64)
        return read<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym, Elf64_Dyn, bind64, type64>(bytes);
    return read<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym, Elf32_Dyn, bind32, type32>(bytes);
}

}  // namespace validate

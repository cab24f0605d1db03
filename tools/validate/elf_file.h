// What the validator reads of a native module file (an ELF shared object):
// the symbols it defines for others and the libraries it needs. Every read is
// bounds-checked; a damaged file gives a std::runtime_error.
#ifndef KSV80_TOOLS_VALIDATE_ELF_FILE_H
#define KSV80_TOOLS_VALIDATE_ELF_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace validate {

struct ElfSymbol {
    std::string name;
    bool function = false;  // code, not data
};

struct ElfFile {
    std::vector<ElfSymbol> exports;   // defined global symbols of the dynamic table
    std::vector<std::string> needed;  // DT_NEEDED
};

ElfFile read_elf(const std::vector<uint8_t>& bytes);

}  // namespace validate

#endif  // KSV80_TOOLS_VALIDATE_ELF_FILE_H

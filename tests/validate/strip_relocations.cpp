// strip_relocations IN.gau OUT.gau: writes the DLL without its base
// relocations (the directory entry cleared and the file marked as having
// none), as a linker of old made files that load only at their base.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: strip_relocations IN.gau OUT.gau\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    if (b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z') {
        std::fprintf(stderr, "%s: not a PE file\n", argv[1]);
        return 1;
    }
    size_t pe = u32(0x3C);
    size_t optional = pe + 24;
    // PE32: the data directories start 96 bytes into the optional header;
    // entry 5 is the base relocations.
    if (pe + 4 > b.size() || std::memcmp(&b[pe], "PE\0\0", 4) != 0 ||
        optional + 96 + 6 * 8 > b.size() || b[optional] != 0x0B || b[optional + 1] != 0x01) {
        std::fprintf(stderr, "%s: not a PE32 file\n", argv[1]);
        return 1;
    }
    std::memset(&b[optional + 96 + 5 * 8], 0, 8);
    b[pe + 22] |= 0x01;  // IMAGE_FILE_RELOCS_STRIPPED
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return out ? 0 : 1;
}

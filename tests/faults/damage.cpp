// damage: makes damaged copies of module files for the tests of bad input.
//
//   damage truncate IN OUT BYTES          the first BYTES bytes of IN
//   damage scramble IN OUT SECTION SEED   IN with the file bytes of PE
//                                         section SECTION replaced by
//                                         seeded random bytes
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "base/system.h"
#include "base/pe.h"

namespace {

void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0)
        throw std::runtime_error(path + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    try {
        if (a.size() == 4 && a[0] == "truncate") {
            std::vector<uint8_t> bytes = base::read_file(a[1]);
            bytes.resize(std::min<size_t>(bytes.size(), std::stoul(a[3])));
            write(a[2], bytes);
            return 0;
        }
        if (a.size() == 5 && a[0] == "scramble") {
            std::vector<uint8_t> bytes = base::read_file(a[1]);
            base::PeFile pe = base::read_pe(bytes);
            std::mt19937 random(static_cast<uint32_t>(std::stoul(a[4])));
            for (const base::Section& s : pe.sections)
                if (s.name == a[3]) {
                    for (uint32_t i = 0; i < s.raw_size; ++i)
                        bytes[s.raw_offset + i] = static_cast<uint8_t>(random());
                    write(a[2], bytes);
                    return 0;
                }
            throw std::runtime_error(a[1] + ": no section " + a[3]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "damage: %s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: damage truncate IN OUT BYTES | scramble IN OUT SECTION SEED\n");
    return 2;
}

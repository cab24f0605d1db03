// ksv80-sound: synthesises the overhead's click and chime and writes them as
// the wave files that its resource script links.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/system.h"
#include "tools/sound/sounds.h"

namespace {

constexpr const char* usage =
    "usage: ksv80-sound OUTDIR     write click.wav and chime.wav into OUTDIR\n"
    "       ksv80-sound --list     print the SOUND lines of the overhead's .rc\n"
    "       ksv80-sound --help | --version\n";

// True only if opening, writing and closing all succeed. The file is closed before `ok` is looked
// at, so a short write does not leak the handle, and a failure to flush buffered bytes at closing
// counts too.
bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Any other number of arguments leaves this empty and ends in the usage error below.
    const std::string_view arg = argc == 2 ? argv[1] : "";
    if (arg == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (arg == "--version") {
        std::printf("ksv80-sound %s\n", base::tools_version());
        return 0;
    }
    // A leading dash is refused here so that a mistyped option does not become the name of an
    // output directory. Usage errors exit with 2, failures while working with 1.
    if (arg.empty() || (arg.starts_with("-") && arg != "--list")) {
        std::fprintf(stderr, "ksv80-sound: %s (see ksv80-sound --help)\n",
                     argc == 2 ? "unknown option" : "expected one argument");
        return 2;
    }
    try {
        if (arg == "--list") {
            for (const sound::Sound& s : sound::overhead_sounds())
                std::printf("0x%04X SOUND \"%s\"\n", s.id, s.file.c_str());
            return 0;
        }
        const std::filesystem::path dir(arg);
        std::error_code ec;
        // A directory that already exists is no error.
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "ksv80-sound: cannot create %s: %s\n", dir.c_str(),
                         ec.message().c_str());
            return 1;
        }
        for (const sound::Sound& s : sound::overhead_sounds()) {
            const std::filesystem::path path = dir / s.file;
            // make() builds the whole file in memory before write_file() opens the path, so a
            // sound that fails its size check throws to the handler below and leaves its file
            // untouched. Sounds written earlier in the loop stay.
            if (!write_file(path, s.make())) {
                std::fprintf(stderr, "ksv80-sound: cannot write %s: %s\n", path.c_str(),
                             std::strerror(errno));
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ksv80-sound: %s\n", e.what());
        return 1;
    }
    return 0;
}

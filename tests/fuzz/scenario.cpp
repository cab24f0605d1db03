// The scenario lines: words, quotes, numbers, selectors and every command's
// arguments, run without a module (a load finds none).
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "bench/scenario.h"

namespace {

struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Discard discard;
    static std::ostream out(&discard);
    bench::Runner runner({}, out);
    runner.set_loader([](host::Host&, const std::string&, int) {
        throw bench::LineError("no modules while fuzzing");
    });
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Each line on its own: a bad line ends a file.
    while (!text.empty()) {
        size_t end = text.find('\n');
        runner.run_text("fuzz.scn", text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return 0;
}

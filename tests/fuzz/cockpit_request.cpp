// The cockpit server's request side: the bytes of a connection read as
// requests (in pieces whose sizes the input's first byte picks), each through
// the checks of who may drive the cockpit and the API, on a small panel of
// two windows and two gauges held in memory, with a frame after each.
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cockpit/server/access.h"
#include "cockpit/server/cockpit_api.h"
#include "cockpit/server/request_reader.h"
#include "tests/server/memory_panel.h"

namespace {

using memory_panel::MemoryPanel;
using memory_panel::vocabulary;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64 * 17;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    MemoryPanel panel;
    cockpit::Access access("fuzz-token-0123456789", "127.0.0.1", 8080);
    cockpit::CockpitApi api(panel, vocabulary(), KSV80_SOURCE_DIR "/cockpit/web", access);
    cockpit::RequestReader reader;
    std::size_t fed = 0;
    int answers = 0;
    for (int requests = 0; requests < 64;) {
        cockpit::HttpRequest request;
        cockpit::HttpResponse refusal;
        cockpit::RequestReader::Result r = reader.next(&request, &refusal);
        if (r == cockpit::RequestReader::Result::request) {
            request.local_address = "127.0.0.1";
            api.handle(request, [&answers](cockpit::HttpResponse response) {
                if (response.status < 200 || response.status > 599) __builtin_trap();
                ++answers;
            });
            api.tick();
            ++requests;
            continue;
        }
        if (r != cockpit::RequestReader::Result::need_more) break;
        if (fed == bytes.size()) {
            reader.end_of_input();
            continue;
        }
        cockpit::RequestReader::Space space = reader.space();
        std::size_t n = std::min({piece, space.size, bytes.size() - fed});
        bytes.copy(space.data, n, fed);
        reader.received(n);
        fed += n;
    }
    return 0;
}

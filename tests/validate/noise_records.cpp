// A module whose Linkage runs on into noise: its gauge list holds words that
// point nowhere in particular and has no end. A loader that follows them
// reads wherever they point.
#include <stddef.h>
#include <stdint.h>

#include "frame/host_interface.h"

#if defined(_WIN32)
#define FIXTURE_EXPORT
#else
#define FIXTURE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

void FSAPI module_init() {}
void FSAPI module_deinit() {}

constexpr size_t noise_words = 300;

// Linkage's layout, with the gauge list as plain words.
struct NoiseLinkage {
    uint32_t module_id;
    MODULE_ROUTINE module_init;
    MODULE_ROUTINE module_deinit;
    uint32_t reserved[3];
    uintptr_t gauge_list[noise_words];
};
static_assert(offsetof(NoiseLinkage, gauge_list) == offsetof(GAUGESLINKAGE, gauge_list));

constexpr NoiseLinkage noise_linkage() {
    NoiseLinkage l{linkage_module_id, module_init, module_deinit, {0, 0, 0}, {}};
    uint64_t x = 0x243F6A8885A308D3ull;
    for (size_t i = 0; i < noise_words; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        l.gauge_list[i] = static_cast<uintptr_t>(x) | 1;  // never null: no end
    }
    return l;
}

}  // namespace

extern "C" {
FIXTURE_EXPORT constinit NoiseLinkage Linkage = noise_linkage();
FIXTURE_EXPORT constinit IMPORTTABLE ImportTable = {import_table_panels_id, nullptr, {0, 0}};
}

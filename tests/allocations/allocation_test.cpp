// After install, a frame allocates nothing: not in the modules, not in the
// host (its call and key event logs keep fixed records in bounded storage),
// not in the systems model. Every allocation of the process goes through
// the malloc family below, which counts them while asked to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "frame/simulator.h"
#include "panel/panel.h"
#include "tests/host/module_files.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
bool counting = false;
long allocations = 0;
void count() {
    if (counting) ++allocations;
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
    count();
    return __libc_malloc(size);
}
void* calloc(size_t count_of, size_t size) {
    count();
    return __libc_calloc(count_of, size);
}
void* realloc(void* p, size_t size) {
    count();
    return __libc_realloc(p, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** p, size_t alignment, size_t size) {
    count();
    *p = __libc_memalign(alignment, size);
    return *p ? 0 : 12;  // ENOMEM
}
void free(void* p) { __libc_free(p); }
}

namespace {

// Counts the allocations made while it lives.
class Allocations {
public:
    Allocations() {
        allocations = 0;
        counting = true;
    }
    ~Allocations() { counting = false; }
    long made() const { return allocations; }
};

TEST(Allocations, TheCounterSeesAnAllocation) {
    Allocations a;
    auto kept = std::make_unique<std::vector<int>>(100);
    EXPECT_EQ(a.made(), 2);
}

TEST(Allocations, AFrameOfAnyGaugeAllocatesNothing) {
    std::vector<module_files::ModuleFile> files =
        module_files::all(KSV80_GAUGE_LIST, KSV80_GAUGE_DIR);
    std::mt19937 random(323);
    for (const module_files::ModuleFile& file : files) {
        SCOPED_TRACE(file.label);
        host::Host h;
        h.load(file.path);
        h.gauge().install();
        h.gauge().initialize();
        // Every token the gauge reads has a value: the simulator's store
        // holds them all before the frames.
        h.gauge().update();
        std::vector<uint32_t> tokens = module_files::tokens_read(h.gauge());
        for (uint32_t t : tokens) h.set_token(t, 0.0);
        Allocations during;
        for (int frame = 0; frame < 200; ++frame) {
            int changes = frame % 20 == 0 ? static_cast<int>(tokens.size()) : 2;
            for (int i = 0; i < changes && !tokens.empty(); ++i)
                h.set_token(
                    tokens[std::uniform_int_distribution<size_t>(0, tokens.size() - 1)(random)],
                    module_files::random_value(random));
            h.gauge().update();
            h.gauge().draw();
        }
        EXPECT_EQ(during.made(), 0);
        EXPECT_TRUE(h.faults().empty());
    }
}

TEST(Allocations, AFrameOfTheCockpitAllocatesNothing) {
    host::Host h;
    std::unique_ptr<panels::Panel> panel =
        panels::open_panel(h, KSV80_COCKPIT_LAYOUT, {KSV80_GAUGE_DIR}, model::State::cruise);
    for (int w = 0; w < panel->window_count(); ++w) panel->set_visible(w, true);
    const uint32_t levers[] = {sim::event::throttle_left_set, sim::event::throttle_middle_set,
                               sim::event::throttle_right_set};
    Allocations during;
    // In cruise with the thrust levers moving, for longer than the logs
    // hold, nobody reading them.
    for (int step = 0; step < 1500; ++step) {
        for (uint32_t lever : levers) h.send_event(host::KeyEvent{lever, (step * 331) % 16384});
        panel->step();
    }
    EXPECT_EQ(during.made(), 0);
    EXPECT_TRUE(h.faults().empty());
    EXPECT_GT(h.events_dropped(), 0u);
}

}  // namespace

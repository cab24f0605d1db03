// One step of our whole cockpit: every gauge of aircraft/panel.cfg in one
// host with the systems model, every window shown, so that each step runs
// the model and updates and draws every gauge of the layout. Two cases:
//
//   moving  in cruise with the three thrust levers swept up and down, so the
//           engines' needles and readouts change every step;
//   rest    in cruise with the simulator paused, so nothing has changed
//           since the last step.
//
// Each case also times one memcpy of all the gauges' framebuffers in the
// same run and reports the step as a multiple of it (memcpy_ratio).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/benchmarks/yardstick.h"
#include "frame/simulator.h"
#include "panel/panel.h"

namespace {

constexpr uint32_t throttle_events[] = {
    sim::event::throttle_left_set, sim::event::throttle_middle_set, sim::event::throttle_right_set};

struct Cockpit {
    host::Host host;
    std::unique_ptr<panels::Panel> panel;
    int steps = 0;

    Cockpit() {
        try {
            panel = panels::open_panel(host, KSV80_COCKPIT_LAYOUT, {KSV80_BENCHMARK_MODULES},
                                       model::State::cruise);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::exit(1);
        }
        for (int w = 0; w < panel->window_count(); ++w) panel->set_visible(w, true);
        step();
        check();
    }

    // The thrust levers go from idle to full and back in four seconds; they
    // differ a little so that no two engines stand alike.
    void move_thrust_levers() {
        constexpr int period = 4 * model::steps_per_second;
        for (int engine = 0; engine < 3; ++engine) {
            int phase = (steps + engine * 3) % period;
            int up = phase < period / 2 ? phase : period - phase;
            host.send_event(host::KeyEvent{throttle_events[engine], up * 16384 / (period / 2)});
        }
    }

    void step() {
        panel->step();
        ++steps;
        // What a reader of the logs (the bench's expectations, the cockpit
        // server) takes away each step.
        host.clear_events();
        for (const auto& g : host.gauges()) g->clear_calls();
    }

    void check() const {
        if (host.faults().empty()) return;
        for (const host::Fault& f : host.faults()) std::fprintf(stderr, "%s\n", f.text.c_str());
        std::exit(1);
    }

    size_t framebuffer_bytes() const {
        size_t bytes = 0;
        for (const auto& g : host.gauges())
            if (g->drawn()) bytes += g->framebuffer().pixels.size() * sizeof(uint32_t);
        return bytes;
    }
};

Cockpit& cockpit() {
    static Cockpit* c = new Cockpit;
    return *c;
}

void run(benchmark::State& state, bool moving) {
    Cockpit& c = cockpit();
    c.panel->set_paused(!moving);
    // Settle into the case: at rest the first paused step still draws what
    // changed before it.
    for (int i = 0; i < 3; ++i) {
        if (moving) c.move_thrust_levers();
        c.step();
    }
    yardstick::Clock::time_point start = yardstick::Clock::now();
    for (auto _ : state) {
        if (moving) c.move_thrust_levers();
        c.step();
        benchmark::ClobberMemory();
    }
    double seconds = yardstick::seconds_since(start);
    if (!c.host.faults().empty()) state.SkipWithError(c.host.faults().front().text.c_str());
    yardstick::report_ratio(state, seconds, c.framebuffer_bytes());
}

void moving(benchmark::State& state) { run(state, true); }
void rest(benchmark::State& state) { run(state, false); }

BENCHMARK(moving)->Unit(benchmark::kMicrosecond);
BENCHMARK(rest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

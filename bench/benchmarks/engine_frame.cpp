// One frame of the engine panel in our host, update and then draw, at cruise
// values that move every frame; and, in the same run, one memcpy of its framebuffer as the
// yardstick: the frame's time as a multiple of it is the counter
// memcpy_ratio, and the last line printed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/benchmarks/yardstick.h"
#include "host/host.h"

namespace {

// N1 about 85 %, ITT about 650 °C, N2 about 90 %, fuel flow about 1100 PPH,
// tanks about 500 gallons, oil 80 °C and 45 psi, in the tokens' own units.
constexpr std::pair<uint32_t, double> cruise[] = {
    {643, 85.2},    {624, 85.6},    {662, 84.9},     // N1 %
    {650, 1661.67}, {631, 1670.67}, {669, 1654.47},  // ITT, Rankine
    {644, 90.1},    {625, 90.4},    {663, 89.8},     // N2 %
    {657, 1100},    {638, 1130},    {676, 1090},     // fuel flow, PPH
    {304, 500},     {305, 520},     {303, 495},      // tanks, gallons
    {571, 635.67},  {561, 637.47},  {581, 633.87},   // oil temperature, Rankine
    {572, 6480},    {562, 6624},    {582, 6336},     // oil pressure, pounds per square foot
};

// The engine panel, loaded, installed and initialised once for the run.
host::Host& engine_panel() {
    static host::Host* panel = [] {
        auto* h = new host::Host;
        h->load(std::string(KSV80_BENCHMARK_MODULES) + "/KSV80_Engine.so");
        h->install();
        h->initialize();
        for (const auto& [token, value] : cruise) h->set_token(token, value);
        h->update();
        h->draw();
        if (!h->faults().empty()) {
            for (const host::Fault& f : h->faults()) std::fprintf(stderr, "%s\n", f.text.c_str());
            std::exit(1);
        }
        return h;
    }();
    return *panel;
}

// Every needle and readout of the panel moves a little each frame, as in
// flight: the cruise values and, every other frame, one per cent above them.
void move_engines(host::Host& panel, int64_t frame) {
    double k = frame % 2 ? 1.01 : 1.0;
    for (const auto& [token, value] : cruise) panel.set_token(token, value * k);
}

void engine_frame(benchmark::State& state) {
    host::Host& panel = engine_panel();
    int64_t frame = 0;
    yardstick::Clock::time_point start = yardstick::Clock::now();
    for (auto _ : state) {
        move_engines(panel, ++frame);
        panel.update();
        panel.draw();
        benchmark::DoNotOptimize(panel.framebuffer().pixels.data());
        benchmark::ClobberMemory();
        panel.clear_calls();  // as a reader of the log does
    }
    double seconds = yardstick::seconds_since(start);
    if (!panel.faults().empty()) state.SkipWithError(panel.faults().front().text.c_str());
    yardstick::report_ratio(state, seconds, panel.framebuffer().pixels.size() * sizeof(uint32_t));
}

void framebuffer_memcpy(benchmark::State& state) {
    const std::vector<uint32_t>& pixels = engine_panel().framebuffer().pixels;
    std::vector<uint32_t> copy(pixels.size());
    const size_t bytes = pixels.size() * sizeof pixels[0];
    for (auto _ : state) {
        std::memcpy(copy.data(), pixels.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

BENCHMARK(engine_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(framebuffer_memcpy)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's real time per iteration (the
// median when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal only.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                microseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    const std::map<std::string, double>& microseconds() const { return microseconds_; }

private:
    std::map<std::string, double> microseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& t = reporter.microseconds();
    const auto frame = t.find("engine_frame"), copy = t.find("framebuffer_memcpy");
    if (frame != t.end() && copy != t.end() && copy->second > 0) {
        const host::Image& fb = engine_panel().framebuffer();
        std::printf("engine frame %.1f us, memcpy of the %d x %d framebuffer %.2f us: ratio %.1f\n",
                    frame->second, fb.width, fb.height, copy->second, frame->second / copy->second);
    }
    return 0;
}

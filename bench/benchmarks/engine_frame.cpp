// One frame of the engine panel in our host, update and then draw, at cruise
// values that move every frame; and, in the same run, one memcpy of its framebuffer as the
// yardstick: the frame's time as a multiple of it is the counter
// memcpy_ratio, and the last line printed. Then the panel's N1 needle drawn
// turned by our raster and by pixman, the counter pixman_ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <pixman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "bench/benchmarks/yardstick.h"
#include "host/host.h"
#include "base/raster.h"
#include "host/resources.h"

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
        h->gauge().install();
        h->gauge().initialize();
        for (const auto& [token, value] : cruise) h->set_token(token, value);
        h->gauge().update();
        h->gauge().draw();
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
        panel.gauge().update();
        panel.gauge().draw();
        benchmark::DoNotOptimize(panel.gauge().framebuffer().pixels.data());
        benchmark::ClobberMemory();
        panel.gauge().clear_calls();  // as a reader of the log does
    }
    double seconds = yardstick::seconds_since(start);
    if (!panel.faults().empty()) state.SkipWithError(panel.faults().front().text.c_str());
    yardstick::report_ratio(state, seconds,
                            panel.gauge().framebuffer().pixels.size() * sizeof(uint32_t));
}

void framebuffer_memcpy(benchmark::State& state) {
    const std::vector<uint32_t>& pixels = engine_panel().gauge().framebuffer().pixels;
    std::vector<uint32_t> copy(pixels.size());
    const size_t bytes = pixels.size() * sizeof pixels[0];
    for (auto _ : state) {
        std::memcpy(copy.data(), pixels.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// The yardstick of the raster: the N1 needle (46 x 19) drawn turned, at 64
// angles over a part of the panel, by our raster and by pixman (bilinear,
// over), each timed in the same run; the counter pixman_ratio is our time
// over pixman's.
struct NeedleScene {
    const host::ElementState* needle = nullptr;
    base::Image under;  // a part of the panel, opaque
    static constexpr int size = 96, angles = 64;
    static constexpr double pivot_x = 9, pivot_y = 9, at = size / 2;
};

NeedleScene& needle_scene() {
    static NeedleScene* scene = [] {
        auto* s = new NeedleScene;
        host::Host& panel = engine_panel();
        for (const host::ElementState& e : panel.gauge().elements())
            if (e.turnable != nullptr && e.turnable->width == 46 && e.turnable->height == 19) {
                s->needle = &e;
                break;
            }
        if (s->needle == nullptr) {
            std::fprintf(stderr, "the engine panel has no 46 x 19 needle\n");
            std::exit(1);
        }
        const base::Image& fb = panel.gauge().framebuffer();
        s->under.resize(NeedleScene::size, NeedleScene::size);
        for (int y = 0; y < NeedleScene::size; ++y)
            for (int x = 0; x < NeedleScene::size; ++x)
                s->under.pixels[static_cast<size_t>(y) * NeedleScene::size + x] =
                    fb.at(x + 40, y + 40) | 0xFF000000u;
        return s;
    }();
    return *scene;
}

double angle_of(int n) { return n * 360.0 / NeedleScene::angles + 0.37; }

// Draws the needle at every angle with our raster; the pixels it visited.
void draw_ours(base::Image& dst, const base::TurnablePicture& needle) {
    for (int n = 0; n < NeedleScene::angles; ++n)
        base::blit_rotated(dst, needle, NeedleScene::pivot_x, NeedleScene::pivot_y, NeedleScene::at,
                           NeedleScene::at, angle_of(n), base::box_of(dst));
}

// Our 0xAABBGGRR as pixman's fastest format, 0xAARRGGBB, and back.
uint32_t swap_red_blue(uint32_t p) {
    return (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
}

// The same with pixman: the picture premultiplied, turned by the inverse
// transform our raster uses (source = pivot + R (destination - at), pixel
// centres at +0.5), composited over the same box.
struct PixmanNeedle {
    std::vector<uint32_t> source;
    pixman_image_t* picture = nullptr;
    explicit PixmanNeedle(const base::Picture& p) : source(p.rgba.size()) {
        for (size_t i = 0; i < p.rgba.size(); ++i) {
            uint32_t px = p.rgba[i], a = px >> 24;
            auto pm = [&](int shift) { return ((px >> shift & 0xFF) * a + 127) / 255 << shift; };
            source[i] = swap_red_blue(pm(0) | pm(8) | pm(16) | a << 24);
        }
        picture = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.width, p.height, source.data(),
                                           p.width * 4);
        pixman_image_set_filter(picture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(picture, PIXMAN_REPEAT_NONE);
    }
    ~PixmanNeedle() { pixman_image_unref(picture); }
};

void draw_pixman(pixman_image_t* dst, PixmanNeedle& needle, const base::TurnablePicture& turnable) {
    const double px = NeedleScene::pivot_x + 0.5, py = NeedleScene::pivot_y + 0.5,
                 at = NeedleScene::at + 0.5;
    for (int n = 0; n < NeedleScene::angles; ++n) {
        const double t = angle_of(n) * std::numbers::pi / 180.0, c = std::cos(t), s = std::sin(t);
        pixman_transform_t m;
        pixman_transform_init_identity(&m);
        m.matrix[0][0] = pixman_double_to_fixed(c);
        m.matrix[0][1] = pixman_double_to_fixed(s);
        m.matrix[0][2] = pixman_double_to_fixed(px - c * at - s * at);
        m.matrix[1][0] = pixman_double_to_fixed(-s);
        m.matrix[1][1] = pixman_double_to_fixed(c);
        m.matrix[1][2] = pixman_double_to_fixed(py + s * at - c * at);
        pixman_image_set_transform(needle.picture, &m);
        // The box our raster visits for this angle, so both draw the same pixels.
        base::Box b = base::intersection(
            base::rotated_box(turnable, NeedleScene::pivot_x, NeedleScene::pivot_y, NeedleScene::at,
                              NeedleScene::at, angle_of(n)),
            {0, 0, NeedleScene::size, NeedleScene::size});
        if (b.empty()) continue;
        pixman_image_composite32(PIXMAN_OP_OVER, needle.picture, nullptr, dst, b.x0, b.y0, 0, 0,
                                 b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }
}

void needle_against_pixman(benchmark::State& state) {
    NeedleScene& scene = needle_scene();
    const base::TurnablePicture& turnable = *scene.needle->turnable;
    PixmanNeedle pixman(*scene.needle->pictures.front());
    base::Image ours = scene.under, under = scene.under;
    for (uint32_t& p : under.pixels) p = swap_red_blue(p);
    base::Image theirs = under;
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, theirs.width, theirs.height,
                                                   theirs.pixels.data(), theirs.width * 4);
    // Both draw the same needle: the largest difference of a channel after
    // one round (pixman's picture is rounded to bytes, ours is not).
    draw_ours(ours, turnable);
    draw_pixman(dst, pixman, turnable);
    int largest = 0;
    for (size_t i = 0; i < ours.pixels.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(
                largest,
                std::abs(static_cast<int>(ours.pixels[i] >> shift & 0xFF) -
                         static_cast<int>(swap_red_blue(theirs.pixels[i]) >> shift & 0xFF)));
    state.counters["largest_difference"] = largest;
    std::copy(scene.under.pixels.begin(), scene.under.pixels.end(), ours.pixels.begin());
    std::copy(under.pixels.begin(), under.pixels.end(), theirs.pixels.begin());  // dst's buffer
    double ours_seconds = 0, pixman_seconds = 0;
    for (auto _ : state) {
        auto start = yardstick::Clock::now();
        draw_ours(ours, turnable);
        benchmark::ClobberMemory();
        auto middle = yardstick::Clock::now();
        draw_pixman(dst, pixman, turnable);
        benchmark::ClobberMemory();
        pixman_seconds += yardstick::seconds_since(middle);
        double mine = std::chrono::duration<double>(middle - start).count();
        ours_seconds += mine;
        state.SetIterationTime(mine);
        // Each round draws over the same picture.
        std::copy(scene.under.pixels.begin(), scene.under.pixels.end(), ours.pixels.begin());
        std::copy(under.pixels.begin(), under.pixels.end(), theirs.pixels.begin());
    }
    pixman_image_unref(dst);
    if (state.iterations() == 0 || pixman_seconds <= 0) return;
    const double k = 1e6 / static_cast<double>(state.iterations());
    state.counters["pixman_ratio"] = ours_seconds / pixman_seconds;
    state.counters["ours_us"] = ours_seconds * k;
    state.counters["pixman_us"] = pixman_seconds * k;
}

BENCHMARK(engine_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(framebuffer_memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(needle_against_pixman)->Unit(benchmark::kMicrosecond)->UseManualTime();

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
        const base::Image& fb = engine_panel().gauge().framebuffer();
        std::printf("engine frame %.1f us, memcpy of the %d x %d framebuffer %.2f us: ratio %.1f\n",
                    frame->second, fb.width, fb.height, copy->second, frame->second / copy->second);
    }
    return 0;
}

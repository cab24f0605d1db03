// The frame benchmarks' yardstick: one memcpy of the framebuffers a frame
// draws, timed in the same run as the frame, and the frame's time as a
// multiple of it (the user counter memcpy_ratio).
#ifndef KSV80_BENCH_BENCHMARKS_YARDSTICK_H
#define KSV80_BENCH_BENCHMARKS_YARDSTICK_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace yardstick {

using Clock = std::chrono::steady_clock;

// Seconds since START.
inline double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds for one memcpy of BYTES: the median of several rounds, each of
// enough copies to take a few milliseconds, from a source as large as the
// framebuffers into a destination as large.
inline double memcpy_seconds(size_t bytes) {
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    std::vector<double> rounds;
    int copies = 1;
    for (int round = 0; round < 9; ++round) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < copies; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        double each = seconds_since(start) / copies;
        if (each * copies < 2e-3) {  // too short to tell: more copies, round again
            copies *= 4;
            --round;
            continue;
        }
        rounds.push_back(each);
    }
    std::nth_element(rounds.begin(), rounds.begin() + rounds.size() / 2, rounds.end());
    return rounds[rounds.size() / 2];
}

// Records the frame's time per iteration (FRAMES_SECONDS over the state's
// iterations) as a multiple of one memcpy of BYTES, and the memcpy's time.
inline void report_ratio(benchmark::State& state, double frames_seconds, size_t bytes) {
    if (state.iterations() == 0 || bytes == 0) return;
    const double frame = frames_seconds / static_cast<double>(state.iterations());
    const double copy = memcpy_seconds(bytes);
    state.counters["memcpy_ratio"] = frame / copy;
    state.counters["memcpy_us"] = copy * 1e6;
    state.counters["framebuffer_bytes"] = static_cast<double>(bytes);
}

}  // namespace yardstick

#endif  // KSV80_BENCH_BENCHMARKS_YARDSTICK_H

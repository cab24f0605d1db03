#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "tools/sound/sounds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
    std::string tag;
    std::size_t offset;  // of the body
    std::uint32_t size;  // of the body, without the pad byte
};

// Our own walk over the file's chunks, independent of the writer: the RIFF
// header must hold the file's size, and the chunks, each padded to an even
// length, must end exactly at the end of the file.
std::vector<Chunk> chunks_of(const Bytes& file) {
    EXPECT_GE(file.size(), 12u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(le::read32(file, 4), file.size() - 8);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "WAVE");
    std::vector<Chunk> out;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint32_t size = le::read32(file, at + 4);
        out.push_back({std::string(file.begin() + at, file.begin() + at + 4), at + 8, size});
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(at, file.size()) << "chunks do not end at the end of the file";
    return out;
}

struct Format {
    unsigned channels, rate;
};

void expect_pcm8_format(const Bytes& file, const Chunk& fmt, Format f) {
    ASSERT_EQ(fmt.tag, "fmt ");
    ASSERT_EQ(fmt.size, 16u);
    EXPECT_EQ(le::read16(file, fmt.offset), 1u);  // PCM
    EXPECT_EQ(le::read16(file, fmt.offset + 2), f.channels);
    EXPECT_EQ(le::read32(file, fmt.offset + 4), f.rate);
    EXPECT_EQ(le::read32(file, fmt.offset + 8), 22050u);  // bytes per second
    EXPECT_EQ(le::read16(file, fmt.offset + 12), f.channels);
    EXPECT_EQ(le::read16(file, fmt.offset + 14), 8u);
}

// The samples of one channel as -1 to 1.
std::vector<double> channel(const Bytes& file, const Chunk& data, unsigned channels,
                            unsigned which) {
    std::vector<double> out;
    for (std::size_t i = which; i < data.size; i += channels)
        out.push_back((file[data.offset + i] - 128) / 127.0);
    return out;
}

double peak(const std::vector<double>& s, std::size_t from, std::size_t to) {
    double p = 0;
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// Strength of one frequency over a stretch of samples (Goertzel).
double strength(const std::vector<double>& s, std::size_t from, std::size_t to, double frequency,
                double rate) {
    const double w = 2 * std::numbers::pi * frequency / rate;
    double re = 0, im = 0;
    for (std::size_t i = from; i < to; ++i) {
        re += s[i] * std::cos(w * static_cast<double>(i));
        im += s[i] * std::sin(w * static_cast<double>(i));
    }
    return std::hypot(re, im) / static_cast<double>(to - from);
}

TEST(Sounds, ClickIsThe172ByteMonoLayout) {
    const Bytes file = sound::click_wav();
    ASSERT_EQ(file.size(), 172u);
    const auto chunks = chunks_of(file);
    ASSERT_EQ(chunks.size(), 2u);
    expect_pcm8_format(file, chunks[0], {1, 22050});
    EXPECT_EQ(chunks[1].tag, "data");
    EXPECT_EQ(chunks[1].size, 127u);
    EXPECT_EQ(file.back(), 0) << "pad byte";
}

TEST(Sounds, ChimeIsThe21304ByteStereoLayoutWithFactAndInfo) {
    const Bytes file = sound::chime_wav();
    ASSERT_EQ(file.size(), 21304u);
    const auto chunks = chunks_of(file);
    ASSERT_EQ(chunks.size(), 4u);
    expect_pcm8_format(file, chunks[0], {2, 11025});
    EXPECT_EQ(chunks[1].tag, "fact");
    EXPECT_EQ(chunks[1].size, 4u);
    EXPECT_EQ(le::read32(file, chunks[1].offset), 10600u);
    EXPECT_EQ(chunks[2].tag, "data");
    EXPECT_EQ(chunks[2].size, 21200u);
    EXPECT_EQ(chunks[3].tag, "LIST");
    EXPECT_EQ(chunks[3].size, 40u);
    EXPECT_EQ(std::string(file.begin() + chunks[3].offset, file.begin() + chunks[3].offset + 4),
              "INFO");
}

TEST(Sounds, ClickIsASharpShortSnap) {
    const Bytes file = sound::click_wav();
    const auto s = channel(file, chunks_of(file)[1], 1, 0);
    ASSERT_EQ(s.size(), 127u);
    // Loud in its first millisecond, far quieter in its last, ending in silence.
    EXPECT_GT(peak(s, 0, 22), 0.5);
    EXPECT_LT(peak(s, 100, 127), 0.1);
    EXPECT_LE(std::fabs(s.back()), 1 / 127.0);
}

TEST(Sounds, ChimeIsAHighToneThenALowOne) {
    const Bytes file = sound::chime_wav();
    const Chunk data = chunks_of(file)[2];
    const auto left = channel(file, data, 2, 0), right = channel(file, data, 2, 1);
    ASSERT_EQ(left.size(), 10600u);
    EXPECT_EQ(left, right);
    constexpr double rate = 11025;
    const std::size_t first_from = 200, first_to = 4000;     // the first tone alone
    const std::size_t second_from = 5500, second_to = 9000;  // the second tone has taken over
    EXPECT_GT(strength(left, first_from, first_to, 880, rate),
              2 * strength(left, first_from, first_to, 698.5, rate));
    EXPECT_GT(strength(left, second_from, second_to, 698.5, rate),
              2 * strength(left, second_from, second_to, 880, rate));
    // The second tone strikes anew: louder just after its start than just before.
    EXPECT_GT(peak(left, 4640, 4900), 1.3 * peak(left, 4300, 4620));
    // No clipping, and it dies away into silence.
    EXPECT_LT(peak(left, 0, left.size()), 0.99);
    EXPECT_LE(std::fabs(left.back()), 1 / 127.0);
}

}  // namespace

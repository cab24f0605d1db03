#include "tools/sound/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>

#include "base/bytes.h"

namespace sound {

namespace {

// ------------------------------------------------------------ RIFF writing

void put_tag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

// A chunk: tag, size of its body, the body and a pad byte if the size is odd.
void put_chunk(std::vector<std::uint8_t>& out, std::string_view tag,
               const std::vector<std::uint8_t>& body) {
    put_tag(out, tag);
    le::append32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
}

std::vector<std::uint8_t> fmt_pcm8(unsigned channels, unsigned rate) {
    std::vector<std::uint8_t> b;
    le::append16(b, 1);  // PCM
    le::append16(b, channels);
    le::append32(b, rate);
    le::append32(b, rate * channels);  // bytes per second
    le::append16(b, channels);         // block alignment
    le::append16(b, 8);                // bits per sample
    return b;
}

// "RIFF" size "WAVE" and the chunks.
std::vector<std::uint8_t> riff_wave(const std::vector<std::uint8_t>& chunks) {
    std::vector<std::uint8_t> out;
    put_tag(out, "RIFF");
    le::append32(out, static_cast<std::uint32_t>(4 + chunks.size()));
    put_tag(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

// An INFO text: the string and its terminating zero.
void put_info(std::vector<std::uint8_t>& out, std::string_view tag, std::string_view text) {
    std::vector<std::uint8_t> body(text.begin(), text.end());
    body.push_back(0);
    put_chunk(out, tag, body);
}

// ------------------------------------------------------------ samples

// 8-bit PCM is unsigned, silence at 128.
std::uint8_t pcm8(double v) {
    const long s = std::lround(128.0 + 127.0 * std::clamp(v, -1.0, 1.0));
    return static_cast<std::uint8_t>(std::clamp(s, 0L, 255L));
}

// A fixed pseudo-random sequence (the same bytes on every run), -1 to 1.
class Noise {
public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_ = 0x4B535638u;
};

// The click of a toggle switch: the snap of the lever over its spring, a
// hard edge with a burst of noise and two metal resonances, gone within
// about 5 ms.
constexpr unsigned click_rate = 22050;
constexpr int click_samples = 127;

std::vector<std::uint8_t> click_samples_pcm() {
    Noise noise;
    std::vector<std::uint8_t> out;
    double smoothed = 0;
    for (int i = 0; i < click_samples; ++i) {
        const double t = static_cast<double>(i) / click_rate;
        const double attack = std::min(1.0, i / 3.0);  // 3 samples to full strength
        const double body = std::exp(-t / 0.0011);     // the snap decays in about a millisecond
        const double ring = std::exp(-t / 0.0018);
        // Noise, lightly smoothed so that it is a crack rather than a hiss.
        smoothed = 0.55 * smoothed + 0.45 * noise.next();
        double v = 0.85 * attack * body * smoothed;
        v += 0.45 * attack * ring * std::sin(2 * std::numbers::pi * 3150 * t);
        v += 0.25 * attack * ring * std::sin(2 * std::numbers::pi * 5400 * t + 1.0);
        // The last samples fade to silence so that the sound ends without a step.
        const int left = click_samples - 1 - i;
        if (left < 16) v *= left / 16.0;
        out.push_back(pcm8(v));
    }
    return out;
}

// The cabin chime: a high and then a low bell tone a major third apart
// ("ding-dong"), each with a soft strike, a few decaying overtones and a long
// exponential fade; the second tone comes in while the first still sounds.
constexpr unsigned chime_rate = 11025;
constexpr int chime_frames = 10600;

struct BellTone {
    double start_seconds;
    double frequency;
    double level;
};

constexpr BellTone chime_tones[] = {
    {0.000, 880.0, 0.48},  // high tone
    {0.420, 698.5, 0.52},  // low tone, a major third below
};

// Partials of a bell-like tone: ratio to the fundamental, level, decay time.
struct Partial {
    double ratio, level, decay_seconds;
};
constexpr Partial bell_partials[] = {
    {1.0, 1.00, 0.42},
    {2.0, 0.30, 0.20},
    {3.0, 0.12, 0.12},
    {4.2, 0.06, 0.07},
};

double bell(const BellTone& tone, double t) {
    const double local = t - tone.start_seconds;
    if (local < 0) return 0;
    const double strike = std::min(1.0, local / 0.004);  // 4 ms onset, no click
    double v = 0;
    for (const Partial& p : bell_partials)
        v += p.level * std::exp(-local / p.decay_seconds) *
             std::sin(2 * std::numbers::pi * tone.frequency * p.ratio * local);
    return tone.level * strike * v;
}

std::vector<std::uint8_t> chime_frames_pcm() {
    std::vector<std::uint8_t> out;
    out.reserve(2 * chime_frames);
    for (int i = 0; i < chime_frames; ++i) {
        const double t = static_cast<double>(i) / chime_rate;
        double v = 0;
        for (const BellTone& tone : chime_tones) v += bell(tone, t);
        // The last 60 ms fade out so that the file ends in silence.
        const double left = static_cast<double>(chime_frames - 1 - i) / chime_rate;
        if (left < 0.060) v *= left / 0.060;
        const std::uint8_t s = pcm8(v);
        out.push_back(s);  // left
        out.push_back(s);  // right: the chime comes from overhead, from the middle
    }
    return out;
}

void check_size(const std::vector<std::uint8_t>& file, std::size_t expected, const char* what) {
    if (file.size() != expected)
        throw std::logic_error(std::string(what) + " came out at " + std::to_string(file.size()) +
                               " bytes");
}

}  // namespace

std::vector<std::uint8_t> click_wav() {
    std::vector<std::uint8_t> chunks;
    put_chunk(chunks, "fmt ", fmt_pcm8(1, click_rate));
    put_chunk(chunks, "data", click_samples_pcm());  // 127 bytes and the pad byte
    std::vector<std::uint8_t> file = riff_wave(chunks);
    check_size(file, 172, "the click");
    return file;
}

std::vector<std::uint8_t> chime_wav() {
    std::vector<std::uint8_t> chunks;
    put_chunk(chunks, "fmt ", fmt_pcm8(2, chime_rate));
    std::vector<std::uint8_t> fact;
    le::append32(fact, chime_frames);
    put_chunk(chunks, "fact", fact);
    put_chunk(chunks, "data", chime_frames_pcm());
    // "INFO" and two texts: 4 + (8 + 12) + (8 + 8) = 40 bytes.
    std::vector<std::uint8_t> info;
    put_tag(info, "INFO");
    put_info(info, "INAM", "Cabin chime");
    put_info(info, "ICMT", "2 tones");
    put_chunk(chunks, "LIST", info);
    std::vector<std::uint8_t> file = riff_wave(chunks);
    check_size(file, 21304, "the chime");
    return file;
}

const std::vector<Sound>& overhead_sounds() {
    static const std::vector<Sound> sounds = {
        {0x7000, "click.wav", click_wav},
        {0x7100, "chime.wav", chime_wav},
    };
    return sounds;
}

}  // namespace sound

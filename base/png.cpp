// The PNG writer: each row filtered with whichever of the five filters leaves
// the smallest residues, then deflated by zlib at a fixed level and strategy,
// so that both targets write the same bytes for the same image.
#include <zlib.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "base/raster.h"

namespace base {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

uint8_t paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Writes the row filtered at OUT (its filter byte first, then N bytes),
// choosing the filter whose residues, read as signed bytes, add up to the
// least. SCRATCH holds 5 * N bytes.
void filter_row(uint8_t* out, const uint8_t* row, const uint8_t* above, size_t n,
                uint8_t* scratch) {
    constexpr size_t bpp = 4;
    long best_sum = -1;
    int best = 0;
    for (int f = 0; f < 5; ++f) {
        uint8_t* c = scratch + static_cast<size_t>(f) * n;
        long sum = 0;
        for (size_t i = 0; i < n; ++i) {
            int a = i >= bpp ? row[i - bpp] : 0;
            int b = above != nullptr ? above[i] : 0;
            int cc = above != nullptr && i >= bpp ? above[i - bpp] : 0;
            int predicted = 0;
            switch (f) {
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = paeth(a, b, cc); break;
            }
            c[i] = static_cast<uint8_t>(row[i] - predicted);
            sum += c[i] < 128 ? c[i] : 256 - c[i];
        }
        if (best_sum < 0 || sum < best_sum) {
            best_sum = sum;
            best = f;
        }
    }
    out[0] = static_cast<uint8_t>(best);
    std::memcpy(out + 1, scratch + static_cast<size_t>(best) * n, n);
}

// The window and memory settings decide the bytes as much as the level and
// the strategy: for the smallest files the largest ones; for fast ones a
// window no larger than the data (at least zlib's smallest, 512 bytes) and a
// hash table to match, so that a small picture does not pay for setting up a
// large one, and runs only (a fifth less time than the default strategy on
// the cockpit's patches, a seventh more bytes).
std::vector<uint8_t> deflate_all(const std::vector<uint8_t>& raw, PngEffort effort) {
    int level = 9, window_bits = 15, memory_level = 9;
    if (effort == PngEffort::fast) {
        level = 1;
        window_bits = 9;
        while (window_bits < 15 && (size_t{1} << window_bits) < raw.size()) ++window_bits;
        memory_level = window_bits - 7;
    }
    z_stream z{};
    const int strategy = effort == PngEffort::fast ? Z_RLE : Z_DEFAULT_STRATEGY;
    if (deflateInit2(&z, level, Z_DEFLATED, window_bits, memory_level, strategy) != Z_OK)
        throw std::runtime_error("PNG: the compressor cannot start");
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&z, Z_FINISH);
    size_t written = out.size() - z.avail_out;
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("PNG: the image cannot be compressed");
    out.resize(written);
    return out;
}

// Writes the row with the Up filter at OUT: a cheap filter that suits
// pictures that change little from row to row.
void up_row(uint8_t* out, const uint8_t* row, const uint8_t* above, size_t n) {
    out[0] = 2;
    if (above == nullptr) {
        std::memcpy(out + 1, row, n);
        return;
    }
    for (size_t i = 0; i < n; ++i) out[1 + i] = static_cast<uint8_t>(row[i] - above[i]);
}

}  // namespace

std::vector<uint8_t> encode_png(const Image& image, PngEffort effort) {
    const size_t stride = static_cast<size_t>(image.width) * 4;
    const size_t height = static_cast<size_t>(image.height);
    // The pixels' bytes, red first (as a little-endian machine keeps them).
    std::vector<uint8_t> rows(stride * height);
    if constexpr (std::endian::native == std::endian::little) {
        if (!rows.empty()) std::memcpy(rows.data(), image.pixels.data(), rows.size());
    } else {
        for (size_t i = 0; i < image.pixels.size(); ++i)
            for (size_t k = 0; k < 4; ++k)
                rows[i * 4 + k] = static_cast<uint8_t>(image.pixels[i] >> (8 * k));
    }
    std::vector<uint8_t> raw((stride + 1) * height);
    std::vector<uint8_t> scratch(effort == PngEffort::smallest ? 5 * stride : 0);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + stride * y;
        const uint8_t* above = y > 0 ? row - stride : nullptr;
        uint8_t* out = raw.data() + (stride + 1) * y;
        if (effort == PngEffort::smallest) filter_row(out, row, above, stride, scratch.data());
        else up_row(out, row, above, stride);
    }

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(image.width));
    put32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", deflate_all(raw, effort));
    chunk(out, "IEND", {});
    return out;
}

void write_png(const Image& image, const std::string& path) {
    std::vector<uint8_t> out = encode_png(image);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error(path + ": cannot be written");
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace base

// The PNG writer: each row filtered with whichever of the five filters leaves
// the smallest residues, then deflated by zlib at a fixed level and strategy,
// so that both targets write the same bytes for the same image.
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "raster.h"

namespace host {
namespace {

// PNG stores its numbers with the high byte first: 0x01020304 goes out as 01 02 03 04. The shift
// must be signed, since the loop ends when it reaches -8.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. A decoder repeats this
// choice, so the order must stay. With a 10, b 20 and c 15 the estimate is 15, and c is returned.
uint8_t paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Appends the row filtered (its filter byte first), choosing the filter whose
// residues, read as signed bytes, add up to the least.
void filter_row(std::vector<uint8_t>& out, const uint8_t* row, const uint8_t* above, size_t n) {
    // Bytes in a pixel: the left neighbour of a byte is the same channel one pixel back, and
    // counts as 0 in the first pixel.
    constexpr size_t bpp = 4;
    std::array<std::vector<uint8_t>, 5> candidates;
    long best_sum = -1;
    int best = 0;
    // The loop counter is the PNG filter number itself, written out as the row's first byte; 0
    // leaves the row as it is.
    for (int f = 0; f < 5; ++f) {
        std::vector<uint8_t>& c = candidates[static_cast<size_t>(f)];
        c.resize(n);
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
            // The difference wraps at 256, and a decoder adds it back the same way. A byte of 3
            // with a prediction of 5 is stored as 254 and adds 2 to the sum.
            c[i] = static_cast<uint8_t>(row[i] - predicted);
            sum += c[i] < 128 ? c[i] : 256 - c[i];
        }
        // Only a smaller sum replaces the best, so a tie keeps the lower filter number and the
        // output stays repeatable.
        if (best_sum < 0 || sum < best_sum) {
            best_sum = sum;
            best = f;
        }
    }
    out.push_back(static_cast<uint8_t>(best));
    out.insert(out.end(), candidates[static_cast<size_t>(best)].begin(),
               candidates[static_cast<size_t>(best)].end());
}

std::vector<uint8_t> deflate_all(const std::vector<uint8_t>& raw, int level) {
    z_stream z{};
    // Level, window and memory settings are fixed: they decide the bytes.
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("PNG: the compressor cannot start");
    // deflateBound allows for the worst case, so a single deflate call with Z_FINISH has room to
    // end the stream.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&z, Z_FINISH);
    size_t written = out.size() - z.avail_out;
    // Comes before the status check so that the compressor's memory is freed on failure too.
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("PNG: the image cannot be compressed");
    out.resize(written);
    return out;
}

// Appends the row with the Up filter: a cheap filter that suits pictures that
// change little from row to row.
void up_row(std::vector<uint8_t>& out, const uint8_t* row, const uint8_t* above, size_t n) {
    // The number of the Up filter. The first row has none above it, so its bytes go out unchanged.
    out.push_back(2);
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<uint8_t>(row[i] - (above != nullptr ? above[i] : 0)));
}

}  // namespace

std::vector<uint8_t> encode_png(const Image& image, PngEffort effort) {
    const size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> rows(stride * static_cast<size_t>(image.height));
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t p = image.pixels[i];
        // Shifts give the order red, green, blue, alpha on every target, whatever its byte order:
        // 0xFF030201 becomes 01 02 03 FF.
        for (size_t k = 0; k < 4; ++k) rows[i * 4 + k] = static_cast<uint8_t>(p >> (8 * k));
    }
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = rows.data() + stride * static_cast<size_t>(y);
        // Filters predict from the unfiltered row above, which is why rows is left untouched and
        // the result goes to raw.
        const uint8_t* above = y > 0 ? row - stride : nullptr;
        if (effort == PngEffort::smallest) filter_row(raw, row, above, stride);
        else up_row(raw, row, above, stride);
    }

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(image.width));
    put32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", deflate_all(raw, effort == PngEffort::smallest ? 9 : 1));
    chunk(out, "IEND", {});
    return out;
}

void write_png(const Image& image, const std::string& path) {
    // Encoding comes before the open, so a failure there leaves an existing file as it was.
    std::vector<uint8_t> out = encode_png(image);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error(path + ": cannot be written");
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose stands first so that the file is closed even after a short write. It also flushes
    // what is still buffered, so its own failure counts.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace host

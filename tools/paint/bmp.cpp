/*
 * Turns an RGB picture into the bytes of a Windows BMP, either 24-bit or 8-bit with a palette, the
 * latter plain or RLE8-packed. encode_bmp chooses the path: 24-bit pictures go straight to
 * bmp_rgb24, while 8-bit ones pass through quantise, which picks the palette, and then
 * bmp_indexed. The see-through colour is kept apart throughout: it takes palette entry 0 when the
 * picture has it, and the median cut and its refinement work on the other colours only, so no
 * other colour can turn see-through. Nothing is kept between calls, and writing to disk is a
 * separate step.
 */
#include "bmp.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "base/bytes.h"

namespace paint {

namespace {

// One distinct colour and the number of pixels that have it, which is its weight in means and
// cuts.
struct ColourCount {
    Rgb colour;
    std::uint64_t count;
};

std::uint8_t channel(const Rgb& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; }

// A box of the median cut: a run of distinct colours.
struct Box {
    // Must not be empty when mean() is called, since the pixel total is its divisor.
    std::vector<ColourCount> colours;

    // Returns the channel with the largest spread and puts that spread in *range. Starting from -1
    // lets red win even at spread 0, and the strict comparison keeps the earlier channel on ties.
    // Red 10 to 50, green 20 to 90 and blue 0 to 70 give channel 1 and range 70.
    int widest_channel(int* range) const {
        int best = 0;
        *range = -1;
        for (int k = 0; k < 3; ++k) {
            int lo = 255, hi = 0;
            for (const auto& cc : colours) {
                lo = std::min<int>(lo, channel(cc.colour, k));
                hi = std::max<int>(hi, channel(cc.colour, k));
            }
            if (hi - lo > *range) {
                *range = hi - lo;
                best = k;
            }
        }
        return best;
    }

    // Weighted mean; never pure black, since every colour in the box is not.
    Rgb mean() const {
        std::uint64_t n = 0, r = 0, g = 0, b = 0;
        for (const auto& cc : colours) {
            n += cc.count;
            r += cc.colour.r * cc.count;
            g += cc.colour.g * cc.count;
            b += cc.colour.b * cc.count;
        }
        // Adding n / 2 rounds to the nearest value instead of down: a sum of 7 over 2 pixels gives
        // (7 + 1) / 2 = 4.
        Rgb m{static_cast<std::uint8_t>((r + n / 2) / n),
              static_cast<std::uint8_t>((g + n / 2) / n),
              static_cast<std::uint8_t>((b + n / 2) / n)};
        // One pixel each of (1,0,0), (0,1,0) and (0,0,1) has sums of 1, and (1 + 1) / 3 is 0 in
        // every channel.
        if (m == see_through) {
            // Rounding took a box of very dark colours to black: use its brightest.
            m = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b2) {
                    return a.colour.r + a.colour.g + a.colour.b <
                           b2.colour.r + b2.colour.g + b2.colour.b;
                })->colour;
        }
        return m;
    }
};

int distance2(const Rgb& a, const Rgb& b);

// Searches from index first on, which lets quantise keep ordinary colours away from the
// see-through entry. The palette must have an entry at first, and the lowest index wins a tie.
std::size_t nearest(const std::vector<Rgb>& palette, std::size_t first, const Rgb& c) {
    std::size_t best = first;
    int best_d = distance2(c, palette[best]);
    for (std::size_t i = first + 1; i < palette.size(); ++i) {
        const int d = distance2(c, palette[i]);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

// A few rounds of moving each entry to the mean of the colours nearest to
// it (Lloyd's iteration), starting from the median cut's boxes.
void refine(std::vector<Rgb>& palette, const std::vector<Box>& boxes) {
    std::vector<ColourCount> all;
    for (const auto& box : boxes) all.insert(all.end(), box.colours.begin(), box.colours.end());
    // A fixed order makes the result independent of how the boxes were split: when mean() falls
    // back to the brightest colour, equals are settled by position.
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.colour < b.colour; });
    for (int round = 0; round < 6; ++round) {
        std::vector<Box> groups(palette.size());
        // The search may start at 0 because the see-through entry is not in this palette; quantise
        // puts it in front later.
        for (const auto& cc : all) groups[nearest(palette, 0, cc.colour)].colours.push_back(cc);
        // An entry that attracted no colour, such as the second of two equal ones, keeps its
        // value, as the mean of an empty group would divide by zero.
        for (std::size_t i = 0; i < palette.size(); ++i)
            if (!groups[i].colours.empty()) palette[i] = groups[i].mean();
    }
}

// Splits the colours into at most the given number of boxes and takes one shade from each. The
// result is sorted and can be shorter than asked for.
std::vector<Rgb> median_cut(std::vector<ColourCount> colours, std::size_t entries) {
    std::vector<Box> boxes;
    boxes.push_back(Box{std::move(colours)});
    while (boxes.size() < entries) {
        // Split the box with the widest spread of its widest channel (first on ties).
        std::size_t pick = boxes.size();
        int pick_range = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // A box with a single colour cannot be split. Two or more distinct colours always
            // differ in some channel, so their range is above 0 and the box can be picked.
            if (boxes[i].colours.size() < 2) continue;
            int range;
            boxes[i].widest_channel(&range);
            if (range > pick_range) {
                pick_range = range;
                pick = i;
            }
        }
        if (pick == boxes.size()) break;  // every box holds one colour
        Box& box = boxes[pick];
        int range;
        const int k = box.widest_channel(&range);
        // The sort is stable, so colours equal in this channel keep their earlier order and the
        // same picture gives the same palette each time.
        std::stable_sort(box.colours.begin(), box.colours.end(), [k](const auto& a, const auto& b) {
            return channel(a.colour, k) < channel(b.colour, k);
        });
        std::uint64_t total = 0;
        for (const auto& cc : box.colours) total += cc.count;
        // Cut at the weighted median, keeping at least one colour on each side.
        std::uint64_t acc = 0;
        std::size_t cut = 1;
        // Stopping one short of the end leaves the last colour for the upper box. Counts 5, 1, 2
        // reach half of 8 at once and cut after the first; counts 1, 1, 6 never do, and the cut
        // falls before the last.
        for (std::size_t i = 0; i + 1 < box.colours.size(); ++i) {
            acc += box.colours[i].count;
            cut = i + 1;
            if (acc * 2 >= total) break;
        }
        Box upper{std::vector<ColourCount>(box.colours.begin() + static_cast<std::ptrdiff_t>(cut),
                                           box.colours.end())};
        box.colours.resize(cut);
        // May move the storage of boxes and so invalidate the reference box, which is why box is
        // shortened first and not used afterwards.
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> palette;
    for (const auto& box : boxes) palette.push_back(box.mean());
    refine(palette, boxes);
    // Refinement can move two entries to the same colour. Sorting puts them side by side, as
    // std::unique needs.
    std::sort(palette.begin(), palette.end());
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    return palette;
}

// Squared distance with green weighted most and blue least: a difference of 10 counts 400 in
// green, 200 in red and 100 in blue. The largest value, 7 * 255 * 255 = 455175, fits an int.
int distance2(const Rgb& a, const Rgb& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 2 * dr * dr + 4 * dg * dg + db * db;
}

constexpr std::uint32_t file_header_size = 14;
constexpr std::uint32_t info_header_size = 40;
constexpr std::uint32_t pixels_per_metre = 2835;  // 72 dots per inch

// Appends the 54 header bytes. The caller must then append exactly palette_entries entries of four
// bytes and pixel_bytes of pixels, because the offset and file size are worked out from those
// counts. With 256 colours the pixels start at 14 + 40 + 1024 = 1078.
void put_headers(std::vector<std::uint8_t>& out, int width, int height, int bits,
                 std::uint32_t compression, std::uint32_t palette_entries,
                 std::uint32_t pixel_bytes) {
    const std::uint32_t offset = file_header_size + info_header_size + 4 * palette_entries;
    out.push_back('B');
    out.push_back('M');
    le::append32(out, offset + pixel_bytes);  // bfSize
    le::append16(out, 0);
    le::append16(out, 0);
    le::append32(out, offset);  // bfOffBits
    le::append32(out, info_header_size);
    le::append32(out, static_cast<std::uint32_t>(width));
    le::append32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    le::append16(out, 1);                                   // planes
    le::append16(out, static_cast<std::uint32_t>(bits));
    le::append32(out, compression);
    le::append32(out, pixel_bytes);  // biSizeImage
    le::append32(out, pixels_per_metre);
    le::append32(out, pixels_per_metre);
    le::append32(out, palette_entries);  // biClrUsed
    le::append32(out, 0);                // biClrImportant: all
}

void check_size(int width, int height) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        throw std::invalid_argument("picture size out of range");
}

}  // namespace

// Keeps the colours exactly when they fit the palette and runs the median cut only when they do
// not. The limit of 256 is what lets every index fit a byte.
IndexedImage quantise(const RgbImage& image, int max_colours) {
    if (max_colours < 2 || max_colours > 256)
        throw std::invalid_argument("palette size out of range");
    check_size(image.width, image.height);
    std::map<Rgb, std::uint64_t> counts;
    for (const Rgb& p : image.pixels) ++counts[p];
    const bool has_black = counts.count(see_through) != 0;
    std::vector<ColourCount> colours;
    for (const auto& [colour, count] : counts)
        if (colour != see_through) colours.push_back({colour, count});

    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    if (has_black) out.palette.push_back(see_through);
    // The see-through entry uses up one place, so a full palette of 256 then has room for 255
    // shades.
    const std::size_t room = static_cast<std::size_t>(max_colours) - out.palette.size();
    std::vector<Rgb> shades;
    if (colours.size() <= room) {
        for (const auto& cc : colours) shades.push_back(cc.colour);
    } else {
        shades = median_cut(std::move(colours), room);
    }
    const std::size_t first_shade = out.palette.size();
    out.palette.insert(out.palette.end(), shades.begin(), shades.end());

    // Map every distinct colour once: black to its own entry, the rest to the
    // nearest shade (first on ties).
    std::map<Rgb, std::uint8_t> index_of;
    for (const auto& [colour, count] : counts) {
        (void)count;
        if (colour == see_through) {
            index_of[colour] = 0;
            continue;
        }
        // Reached only for a colour other than see-through, in which case at least one shade
        // exists at first_shade. A wholly see-through picture has none and never gets here.
        index_of[colour] = static_cast<std::uint8_t>(nearest(out.palette, first_shade, colour));
    }
    out.pixels.reserve(image.pixels.size());
    for (const Rgb& p : image.pixels) out.pixels.push_back(index_of[p]);
    return out;
}

std::vector<std::uint8_t> rle8_encode(const IndexedImage& image) {
    std::vector<std::uint8_t> out;
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        const int w = image.width;
        int x = 0;
        // Length of the run of equal pixels at i, held to the end of the row and to 255, the most
        // a count byte can say.
        auto run_at = [&](int i) {
            int n = 1;
            while (i + n < w && n < 255 && row[i + n] == row[i]) ++n;
            return n;
        };
        while (x < w) {
            int run = run_at(x);
            if (run >= 2) {
                out.push_back(static_cast<std::uint8_t>(run));  // encoded run
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // Gather pixels that do not repeat into an absolute run.
            int end = x;
            while (end < w && end - x < 255 && run_at(end) < 2) ++end;
            const int n = end - x;
            // After a 0 byte, the values 0, 1 and 2 mean end of line, end of bitmap and a position
            // jump, so they cannot serve as lengths.
            if (n < 3) {
                // Absolute runs need at least three pixels; shorter ones go as runs of one.
                for (int i = x; i < end; ++i) {
                    out.push_back(1);
                    out.push_back(row[i]);
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<std::uint8_t>(n));
                out.insert(out.end(), row + x, row + end);
                if (n % 2) out.push_back(0);  // absolute runs end on a 16-bit boundary
            }
            x = end;
        }
        out.push_back(0);  // end of line
        out.push_back(0);
    }
    out.push_back(0);  // end of bitmap
    out.push_back(1);
    return out;
}

std::vector<std::uint8_t> bmp_indexed(const IndexedImage& image, bool rle8) {
    check_size(image.width, image.height);
    if (image.palette.empty() || image.palette.size() > 256 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        throw std::invalid_argument("malformed indexed picture");
    // A reader would look such an index up past the end of the colour table.
    for (std::uint8_t i : image.pixels)
        if (i >= image.palette.size())
            throw std::invalid_argument("pixel index beyond the palette");

    std::vector<std::uint8_t> pixels;
    if (rle8) {
        pixels = rle8_encode(image);
    } else {
        // Rows are padded to a multiple of four bytes: width 5 takes 8. The zero fill below
        // supplies the padding.
        const int stride = (image.width + 3) & ~3;
        pixels.assign(static_cast<std::size_t>(stride) * image.height, 0);
        for (int y = 0; y < image.height; ++y)
            std::copy_n(
                image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, image.width,
                pixels.begin() + static_cast<std::ptrdiff_t>(image.height - 1 - y) * stride);
    }
    std::vector<std::uint8_t> out;
    put_headers(out, image.width, image.height, 8, rle8 ? 1 : 0,
                static_cast<std::uint32_t>(image.palette.size()),
                static_cast<std::uint32_t>(pixels.size()));
    // The file stores blue first, and the fourth byte of each entry is reserved.
    for (const Rgb& c : image.palette) {  // RGBQUAD
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<std::uint8_t> bmp_rgb24(const RgbImage& image) {
    check_size(image.width, image.height);
    const int stride = (3 * image.width + 3) & ~3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * image.height, 0);
    for (int y = 0; y < image.height; ++y) {
        // The top row of the picture goes last, as the positive height in the header says. At
        // width 3 a row is 9 bytes padded to 12.
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.at(x, y);
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
    }
    std::vector<std::uint8_t> out;
    put_headers(out, image.width, image.height, 24, 0, 0,
                static_cast<std::uint32_t>(pixels.size()));
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<std::uint8_t> encode_bmp(const RgbImage& image, BmpFormat format) {
    switch (format) {
        case BmpFormat::indexed8: return bmp_indexed(quantise(image), false);
        case BmpFormat::rle8: return bmp_indexed(quantise(image), true);
        case BmpFormat::rgb24: return bmp_rgb24(image);
    }
    // Reached only by a value outside the three named formats.
    throw std::invalid_argument("unknown picture format");
}

// Replaces an existing file. Binary mode matters because text mode would alter newline bytes on
// Windows.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, since buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace paint

// Drawing into the host's RGBA image.
#include "raster.h"

#include <algorithm>
#include <cmath>

#include "resources.h"

namespace host {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Premultiplied {
    double r = 0, g = 0, b = 0, a = 0;
};

// alpha / 255 for every alpha byte.
struct AlphaTable {
    double of[256] = {};
    constexpr AlphaTable() {
        for (int i = 0; i < 256; ++i) of[i] = i / 255.0;
    }
};
constexpr AlphaTable kAlpha;

inline Premultiplied premultiply(uint32_t p) {
    double a = kAlpha.of[p >> 24];
    return {(p & 0xFF) * a, (p >> 8 & 0xFF) * a, (p >> 16 & 0xFF) * a, a};
}

// Rounds half away from zero, for 0 <= v < 2^31: v minus its integer part is
// exact there, so this is std::lround without the library call.
inline int round_non_negative(double v) {
    int i = static_cast<int>(v);
    return i + (v - i >= 0.5 ? 1 : 0);
}

inline int channel(double v) { return round_non_negative(std::clamp(v, 0.0, 255.0)); }

// Lays the premultiplied colour s over the pixel d (straight alpha).
[[gnu::always_inline]] inline void composite(uint32_t& d, const Premultiplied& s) {
    if (s.a <= 0) return;
    if (s.a == 1.0) {  // opaque: nothing of what is below shows
        d = rgba(channel(s.r), channel(s.g), channel(s.b), 255);
        return;
    }
    double k = 1.0 - s.a;
    uint32_t da = d >> 24;
    if (da == 0) {  // over nothing
        double a = s.a;
        d = rgba(channel(s.r / a), channel(s.g / a), channel(s.b / a),
                 round_non_negative(a * 255.0));
        return;
    }
    Premultiplied under = premultiply(d);
    double a = s.a + under.a * k;
    double r = s.r + under.r * k, g = s.g + under.g * k, b = s.b + under.b * k;
    if (a != 1.0) {  // dividing by one changes nothing
        r /= a;
        g /= a;
        b /= a;
    }
    d = rgba(channel(r), channel(g), channel(b), round_non_negative(a * 255.0));
}

inline int floor_int(double v) {
    int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}

// A picture's pixels premultiplied, framed by a border of see-through
// pixels so that every sample inside the picture's reach reads its four
// neighbours without bounds checks; with, for each 2 x 2 block of the framed
// picture, whether anything in it shows; and with a copy of the pixels they
// were made from, so that a picture changed or freed (and its address used
// again) is never drawn from stale colours.
struct PremultipliedPicture {
    const Picture* picture = nullptr;
    std::vector<uint32_t> source;
    int stride = 0;                     // width + 2
    std::vector<Premultiplied> pixels;  // (width + 2) x (height + 2)
    std::vector<uint8_t> shows;         // by the block's top-left pixel, framed
};

const PremultipliedPicture& premultiplied(const Picture& p) {
    constexpr size_t kKept = 64;
    thread_local std::vector<PremultipliedPicture> cache;
    for (PremultipliedPicture& c : cache)
        if (c.picture == &p) {
            if (c.stride == p.width + 2 && c.source == p.rgba) return c;
            c.picture = nullptr;
        }
    auto slot = std::find_if(cache.begin(), cache.end(),
                             [](const PremultipliedPicture& c) { return c.picture == nullptr; });
    if (slot == cache.end()) {
        if (cache.size() >= kKept) cache.clear();
        cache.emplace_back();
        slot = cache.end() - 1;
    }
    PremultipliedPicture& c = *slot;
    c.picture = &p;
    c.source = p.rgba;
    c.stride = p.width + 2;
    size_t framed = static_cast<size_t>(c.stride) * (p.height + 2);
    c.pixels.assign(framed, Premultiplied{});
    c.shows.assign(framed, 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint32_t px = p.at(x, y);
            size_t at = static_cast<size_t>(y + 1) * c.stride + x + 1;
            c.pixels[at] = premultiply(px);
            if (px >> 24 == 0) continue;
            // The four blocks this pixel belongs to.
            c.shows[at] = c.shows[at - 1] = c.shows[at - c.stride] = c.shows[at - c.stride - 1] = 1;
        }
    return c;
}

// The picture's colour at a point within its reach (x and y strictly between
// -0.5 and the size + 0.5), bilinearly, transparent outside the picture: the
// four nearest pixels weighted, in a fixed order.
[[gnu::always_inline]] inline Premultiplied sample(const PremultipliedPicture& pm, double x,
                                                   double y) {
    double fx = x - 0.5, fy = y - 0.5;
    int x0 = floor_int(fx), y0 = floor_int(fy);  // -1 to the size - 1
    size_t at = static_cast<size_t>(y0 + 1) * pm.stride + x0 + 1;
    Premultiplied out;
    if (!pm.shows[at]) return out;  // all four see-through
    double tx = fx - x0, ty = fy - y0;
    const Premultiplied* near[4] = {&pm.pixels[at], &pm.pixels[at + 1], &pm.pixels[at + pm.stride],
                                    &pm.pixels[at + pm.stride + 1]};
    double w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    for (int n = 0; n < 4; ++n) {
        out.r += near[n]->r * w[n];
        out.g += near[n]->g * w[n];
        out.b += near[n]->b * w[n];
        out.a += near[n]->a * w[n];
    }
    return out;
}

// The x range [from, to] of a row where base + x * step may lie strictly
// between lo and hi, widened by a pixel either side for rounding.
void narrow(double base, double step, double lo, double hi, int& from, int& to) {
    if (std::fabs(step) < 1e-12) {
        if (!(base > lo - 1e-6 && base < hi + 1e-6)) to = from - 1;
        return;
    }
    double a = (lo - base) / step, b = (hi - base) / step;
    if (a > b) std::swap(a, b);
    if (!(a <= to + 1.0 && b >= from - 1.0)) {  // not on this row (or not a number)
        to = from - 1;
        return;
    }
    from = std::max(from, floor_int(std::max(a, from - 1.0)) - 1);
    to = std::min(to, -floor_int(-std::min(b, to + 1.0)) + 1);
}

// Seven segments: a top, b upper right, c lower right, d bottom, e lower
// left, f upper left, g middle.
uint8_t segments(char c) {
    switch (c) {
        case '0': return 0b0111111;
        case '1': return 0b0000110;
        case '2': return 0b1011011;
        case '3': return 0b1001111;
        case '4': return 0b1100110;
        case '5': return 0b1101101;
        case '6': return 0b1111101;
        case '7': return 0b0000111;
        case '8': return 0b1111111;
        case '9': return 0b1101111;
        case '-': return 0b1000000;
        case '_': return 0b0001000;
        case 'E': return 0b1111001;
        case 'r': return 0b1010000;
        case 'n': return 0b1010100;
        case 'a': return 0b1011111;
        case 'F': return 0b1110001;
        case 'o': return 0b1011100;
    }
    return 0;
}

}  // namespace

void blit(Image& dst, const Picture& picture, int x, int y) {
    for (const Picture::Run& run : picture.runs) {
        int dy = y + run.y;
        if (dy < 0 || dy >= dst.height) continue;
        int from = std::max(run.x, -x), to = std::min(run.x + run.length, dst.width - x);
        if (from >= to) continue;
        const uint32_t* source = &picture.rgba[static_cast<size_t>(run.y) * picture.width + from];
        std::copy(source, source + (to - from), &dst.pixels[static_cast<size_t>(dy) * dst.width + x + from]);
    }
}

void blit_rotated(Image& dst, const Picture& picture, double pivot_x, double pivot_y,
                  double at_x, double at_y, double degrees) {
    double t = degrees * kPi / 180.0, c = std::cos(t), s = std::sin(t);
    // Pivots name pixels; their centres are the turning points.
    double px = pivot_x + 0.5, py = pivot_y + 0.5, ax = at_x + 0.5, ay = at_y + 0.5;
    // Only the box around the turned picture's corners can change.
    double min_x = ax, max_x = ax, min_y = ay, max_y = ay;
    for (double cx : {0.0, static_cast<double>(picture.width)})
        for (double cy : {0.0, static_cast<double>(picture.height)}) {
            double dx = cx - px, dy = cy - py;
            double x = ax + dx * c - dy * s, y = ay + dx * s + dy * c;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
    int x0 = static_cast<int>(std::floor(min_x)) - 1, x1 = static_cast<int>(std::ceil(max_x)) + 1;
    int y0 = static_cast<int>(std::floor(min_y)) - 1, y1 = static_cast<int>(std::ceil(max_y)) + 1;
    const PremultipliedPicture& pm = premultiplied(picture);
    for (int y = std::max(y0, 0); y <= std::min(y1, dst.height - 1); ++y) {
        double vy = y + 0.5 - ay;
        // Where along the row the source point can fall inside the picture;
        // each pixel there is still tested exactly.
        int from = std::max(x0, 0), to = std::min(x1, dst.width - 1);
        narrow(px + (0.5 - ax) * c + vy * s, c, -0.5, picture.width + 0.5, from, to);
        narrow(py - (0.5 - ax) * s + vy * c, -s, -0.5, picture.height + 0.5, from, to);
        uint32_t* row = dst.pixels.data() + static_cast<size_t>(y) * dst.width;
        for (int x = from; x <= to; ++x) {
            double vx = x + 0.5 - ax;
            // Turning the picture clockwise by t: undo it for the source point.
            double sx = px + vx * c + vy * s;
            double sy = py - vx * s + vy * c;
            if (sx <= -0.5 || sy <= -0.5 || sx >= picture.width + 0.5 || sy >= picture.height + 0.5)
                continue;  // beyond the picture's edge: nothing to sample
            composite(row[x], sample(pm, sx, sy));
        }
    }
}

void fill_rect(Image& dst, int x, int y, int w, int h, uint32_t colour) {
    for (int j = std::max(y, 0); j < std::min(y + h, dst.height); ++j)
        for (int i = std::max(x, 0); i < std::min(x + w, dst.width); ++i)
            dst.pixels[static_cast<size_t>(j) * dst.width + i] = colour;
}

void draw_segment_text(Image& dst, int x, int y, int w, int h, const std::string& text,
                       uint32_t colour) {
    if (text.empty() || w <= 0 || h <= 0) return;
    int n = static_cast<int>(text.size());
    // Glyph sizes in integers (seven tenths of the box high, eleven twentieths
    // of that wide), the same on every target whatever its floating point.
    int ch = std::max(5, static_cast<int>(int64_t{h} * 7 / 10));
    int t = std::max(1, ch / 8);
    int gap = t + 1;
    int cw = std::max(3, static_cast<int>(int64_t{ch} * 11 / 20));
    if (n * cw + (n - 1) * gap > w) {  // narrow the digits to fit the box
        cw = std::max(3, (w - (n - 1) * gap) / n);
    }
    int total = n * cw + (n - 1) * gap;
    int left = x + (w - total) / 2, top = y + (h - ch) / 2;
    int mid = top + (ch - t) / 2;
    for (int i = 0; i < n; ++i) {
        int cx = left + i * (cw + gap);
        char c = text[static_cast<size_t>(i)];
        if (c == '*') {  // a small star: three crossing strokes
            int sx = cx + cw / 2, sy = top + ch / 2, r = std::min(cw, ch) / 2;
            for (int k = -r; k <= r; ++k) {
                fill_rect(dst, sx + k, sy, 1, t, colour);
                fill_rect(dst, sx, sy + k, t, 1, colour);
                fill_rect(dst, sx + k * 7 / 10, sy + k * 7 / 10, t, t, colour);
                fill_rect(dst, sx + k * 7 / 10, sy - k * 7 / 10, t, t, colour);
            }
            continue;
        }
        if (c == '.') {
            fill_rect(dst, cx + cw / 2, top + ch - t, t, t, colour);
            continue;
        }
        uint8_t seg = segments(c);
        if (seg & 0x01) fill_rect(dst, cx + t, top, cw - 2 * t, t, colour);            // a
        if (seg & 0x02) fill_rect(dst, cx + cw - t, top + t, t, mid - top - t, colour); // b
        if (seg & 0x04) fill_rect(dst, cx + cw - t, mid + t, t, top + ch - t - mid - t, colour);  // c
        if (seg & 0x08) fill_rect(dst, cx + t, top + ch - t, cw - 2 * t, t, colour);   // d
        if (seg & 0x10) fill_rect(dst, cx, mid + t, t, top + ch - t - mid - t, colour);  // e
        if (seg & 0x20) fill_rect(dst, cx, top + t, t, mid - top - t, colour);         // f
        if (seg & 0x40) fill_rect(dst, cx + t, mid, cw - 2 * t, t, colour);            // g
    }
}

Image scale_up(const Image& image, int factor) {
    Image out;
    factor = std::max(1, factor);
    out.resize(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<size_t>(y) * out.width + x] = image.at(x / factor, y / factor);
    return out;
}

Image over_colour(const Image& image, uint32_t colour) {
    Image out;
    out.resize(image.width, image.height);
    fill_rect(out, 0, 0, out.width, out.height, colour);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            composite(out.pixels[static_cast<size_t>(y) * out.width + x], premultiply(image.at(x, y)));
    return out;
}

}  // namespace host

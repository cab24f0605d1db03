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

Premultiplied premultiply(uint32_t p) {
    double a = (p >> 24) / 255.0;
    return {(p & 0xFF) * a, (p >> 8 & 0xFF) * a, (p >> 16 & 0xFF) * a, a};
}

void composite(Image& dst, int x, int y, const Premultiplied& s) {
    if (x < 0 || y < 0 || x >= dst.width || y >= dst.height || s.a <= 0) return;
    uint32_t& d = dst.pixels[static_cast<size_t>(y) * dst.width + x];
    Premultiplied under = premultiply(d);
    double k = 1.0 - s.a;
    double a = s.a + under.a * k;
    auto channel = [&](double over, double below) {
        return static_cast<int>(std::lround(std::clamp((over + below * k) / a, 0.0, 255.0)));
    };
    d = rgba(channel(s.r, under.r), channel(s.g, under.g), channel(s.b, under.b),
             static_cast<int>(std::lround(a * 255.0)));
}

// The picture's colour at a point, bilinearly, transparent outside it.
Premultiplied sample(const Picture& p, double x, double y) {
    double fx = x - 0.5, fy = y - 0.5;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    double tx = fx - x0, ty = fy - y0;
    uint32_t near[2][2] = {{0, 0}, {0, 0}};
    uint32_t any = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int sx = x0 + i, sy = y0 + j;
            if (sx < 0 || sy < 0 || sx >= p.width || sy >= p.height) continue;
            near[j][i] = p.at(sx, sy);
            any |= near[j][i] >> 24;
        }
    Premultiplied out;
    if (any == 0) return out;  // all four see-through
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            double w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            Premultiplied c = premultiply(near[j][i]);
            out.r += c.r * w;
            out.g += c.g * w;
            out.b += c.b * w;
            out.a += c.a * w;
        }
    return out;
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
    for (int y = std::max(y0, 0); y <= std::min(y1, dst.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, dst.width - 1); ++x) {
            double vx = x + 0.5 - ax, vy = y + 0.5 - ay;
            // Turning the picture clockwise by t: undo it for the source point.
            double sx = px + vx * c + vy * s;
            double sy = py - vx * s + vy * c;
            if (sx <= -0.5 || sy <= -0.5 || sx >= picture.width + 0.5 || sy >= picture.height + 0.5)
                continue;  // beyond the picture's edge: nothing to sample
            composite(dst, x, y, sample(picture, sx, sy));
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
    int ch = std::max(5, static_cast<int>(h * 0.7));
    int t = std::max(1, ch / 8);
    int gap = t + 1;
    int cw = std::max(3, static_cast<int>(ch * 0.55));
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
        for (int x = 0; x < image.width; ++x) composite(out, x, y, premultiply(image.at(x, y)));
    return out;
}

}  // namespace host

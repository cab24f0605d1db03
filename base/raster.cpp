// Drawing into the host's RGBA image.
#include "base/raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/dib.h"

namespace base {
namespace {

// A colour with its channels (0 to 255) multiplied by its alpha (0 to 1).
struct alignas(16) Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
};

// alpha / 255 for every alpha byte.
struct AlphaTable {
    double of[256] = {};
    constexpr AlphaTable() {
        for (int i = 0; i < 256; ++i) of[i] = i / 255.0;
    }
};
constexpr AlphaTable alpha_table;

inline Premultiplied premultiply(uint32_t p) {
    double a = alpha_table.of[p >> 24];
    return {static_cast<float>((p & 0xFF) * a), static_cast<float>((p >> 8 & 0xFF) * a),
            static_cast<float>((p >> 16 & 0xFF) * a), static_cast<float>(a)};
}

// A turned picture's texel: each channel times alpha, in 128ths of a level,
// rounded; red, green, blue and alpha.
struct Texel {
    int16_t channel[4];
};
inline Texel texel_of(uint32_t p) {
    const uint32_t a = p >> 24;
    auto times_alpha = [&](uint32_t c) { return static_cast<int16_t>((c * a * 128 + 127) / 255); };
    return {{times_alpha(p & 0xFF), times_alpha(p >> 8 & 0xFF), times_alpha(p >> 16 & 0xFF),
             static_cast<int16_t>(a * 128)}};
}
constexpr int opaque_texel = 255 * 128;

#if defined(__SSE2__)
// A colour's four channels, red in the lowest lane.
using Lanes = __m128;
inline Lanes lanes_of(const Premultiplied& c) { return _mm_loadu_ps(&c.r); }
inline float alpha_of(Lanes v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
}
inline Lanes broadcast(float v) { return _mm_set1_ps(v); }
inline Lanes add(Lanes a, Lanes b) { return _mm_add_ps(a, b); }
inline Lanes multiply(Lanes a, Lanes b) { return _mm_mul_ps(a, b); }
inline Lanes divide(Lanes a, Lanes b) { return _mm_div_ps(a, b); }
// A straight pixel's channels, alpha 0 to 1.
inline Lanes straight_lanes(uint32_t d) {
    __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(d));
    __m128i words = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    Lanes v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, _mm_setzero_si128()));
    return _mm_mul_ps(v, _mm_setr_ps(1.0f, 1.0f, 1.0f, 1.0f / 255.0f));
}
// Red, green and blue (0 to 255) and alpha (0 to 1) as a pixel: each
// clamped and rounded half up (truncation, whatever the rounding mode).
inline uint32_t pixel_of(Lanes v) {
    v = _mm_mul_ps(v, _mm_setr_ps(1.0f, 1.0f, 1.0f, 255.0f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    __m128i i = _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
    i = _mm_packs_epi32(i, i);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
}
// The colour with its alpha lane replaced by A.
inline Lanes with_alpha(Lanes v, float a) {
    const __m128 colour = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return _mm_or_ps(_mm_and_ps(v, colour), _mm_andnot_ps(colour, _mm_set1_ps(a)));
}
#else
// The same four lanes, one channel at a time.
struct Lanes {
    float v[4];
};
inline Lanes lanes_of(const Premultiplied& c) { return {{c.r, c.g, c.b, c.a}}; }
inline float alpha_of(Lanes v) { return v.v[3]; }
inline Lanes broadcast(float v) { return {{v, v, v, v}}; }
inline Lanes add(Lanes a, Lanes b) {
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}
inline Lanes multiply(Lanes a, Lanes b) {
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
}
inline Lanes divide(Lanes a, Lanes b) {
    return {{a.v[0] / b.v[0], a.v[1] / b.v[1], a.v[2] / b.v[2], a.v[3] / b.v[3]}};
}
inline Lanes straight_lanes(uint32_t d) {
    return {{static_cast<float>(d & 0xFF), static_cast<float>(d >> 8 & 0xFF),
             static_cast<float>(d >> 16 & 0xFF), static_cast<float>(d >> 24) * (1.0f / 255.0f)}};
}
inline uint32_t pixel_of(Lanes v) {
    v.v[3] *= 255.0f;
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
        out |= static_cast<uint32_t>(std::clamp(v.v[k], 0.0f, 255.0f) + 0.5f) << (8 * k);
    return out;
}
inline Lanes with_alpha(Lanes v, float a) { return {{v.v[0], v.v[1], v.v[2], a}}; }
#endif

// Lays the premultiplied colour s over the pixel d (straight alpha).
[[gnu::always_inline]] inline void composite(uint32_t& d, Lanes s) {
    const float sa = alpha_of(s);
    if (sa <= 0) return;
    uint32_t da = d >> 24;
    if (sa == 1.0f || da == 0) {  // nothing of what is below shows, or nothing is below
        d = pixel_of(sa == 1.0f ? s : with_alpha(divide(s, broadcast(sa)), sa));
        return;
    }
    Lanes under = straight_lanes(d);
    const float k = 1.0f - sa;
    if (da == 255) {  // over an opaque pixel: opaque, nothing to divide
        d = pixel_of(with_alpha(add(s, multiply(under, broadcast(k))), 1.0f));
        return;
    }
    const float under_a = alpha_of(under);
    Lanes out =
        add(s, multiply(multiply(with_alpha(under, 1.0f), broadcast(under_a)), broadcast(k)));
    const float a = alpha_of(out);
    d = pixel_of(with_alpha(divide(out, broadcast(a)), a));
}
inline void composite(uint32_t& d, const Premultiplied& s) { composite(d, lanes_of(s)); }

inline int floor_int(double v) {
    int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}

// The pictures made turnable by the plain blit_rotated, each with a copy of
// the pixels it was made from, so that a picture changed or freed (and its
// address used again) is never drawn from stale colours.
struct CachedTurnable {
    const Picture* picture = nullptr;
    std::vector<uint32_t> source;
    TurnablePicture turnable;
};

const TurnablePicture& turnable(const Picture& p) {
    constexpr size_t kept = 64;
    thread_local std::vector<CachedTurnable> cache;
    for (CachedTurnable& c : cache)
        if (c.picture == &p) {
            if (c.turnable.stride == p.width + 2 * turnable_border && c.source == p.rgba)
                return c.turnable;
            c.picture = nullptr;
        }
    auto slot = std::find_if(cache.begin(), cache.end(),
                             [](const CachedTurnable& c) { return c.picture == nullptr; });
    if (slot == cache.end()) {
        if (cache.size() >= kept) cache.clear();
        cache.emplace_back();
        slot = cache.end() - 1;
    }
    slot->picture = &p;
    slot->source = p.rgba;
    slot->turnable = TurnablePicture(p);
    return slot->turnable;
}

// Bilinear weights are in 16384ths (14 bits), and source points are kept
// in 32.32 fixed point along a row.
constexpr int weight_bits = 14;
constexpr int weight_one = 1 << weight_bits;
constexpr int fraction_bits = 32;

// The four texels from P (P[0], P[1] and the two below them) weighted by WX
// and WY (in 16384ths towards P[1] and the row below): the channels in
// 128ths of a level, red first. The four weights add up to 16384 exactly,
// so that an opaque picture stays opaque.
struct Weights {
    int top_left, top_right, bottom_left, bottom_right;
};
inline Weights weights_of(int wx, int wy) {
    const int br = (wx * wy + weight_one / 2) >> weight_bits;
    return {weight_one - wx - wy + br, wx - br, wy - br, br};
}
#if defined(__SSE2__)
using Sample = __m128i;
// The two pairs' weights in one register: LEFT in the low half of each
// 32-bit lane, RIGHT in the high.
inline __m128i weight_pairs(int left, int right) {
    return _mm_set1_epi32(
        static_cast<int>(static_cast<uint32_t>(right) << 16 | static_cast<uint32_t>(left)));
}
// A sample from the texel pair P and the pair below it, weighted by
// WEIGHTS_TOP and WEIGHTS_BELOW (each as weight_pairs gives them).
[[gnu::always_inline]] inline Sample weighted(const TexelPair* p, int stride, __m128i weights_top,
                                              __m128i weights_below) {
    const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride));
    const __m128i out =
        _mm_add_epi32(_mm_madd_epi16(top, weights_top), _mm_madd_epi16(below, weights_below));
    return _mm_srai_epi32(_mm_add_epi32(out, _mm_set1_epi32(weight_one / 2)), weight_bits);
}
[[gnu::always_inline]] inline Sample sample(const TexelPair* p, int stride, int wx, int wy) {
    const Weights w = weights_of(wx, wy);
    return weighted(p, stride, weight_pairs(w.top_left, w.top_right),
                    weight_pairs(w.bottom_left, w.bottom_right));
}
inline int alpha_of(Sample v) {
    return _mm_cvtsi128_si32(_mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3)));
}
// An opaque sample as a pixel: each channel rounded half up to a level.
inline uint32_t opaque_pixel_of(Sample v) {
    __m128i i = _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(64)), 7);
    i = _mm_packs_epi32(i, i);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
}
// Red, green and blue (0 to 255) and alpha (0 to 1).
inline Lanes lanes_of(Sample v) {
    return _mm_mul_ps(_mm_cvtepi32_ps(v),
                      _mm_setr_ps(1.0f / 128, 1.0f / 128, 1.0f / 128, 1.0f / opaque_texel));
}
// The sample (alpha A) over the opaque pixel d: what
// shows of d, d (1 - A), in 128ths of a level is d times (32640 - A) / 255,
// here d * 256 times K / 65536 with K = (32640 - A) * 256 / 255 (to within
// half a 128th); the sum rounded half up to levels. Alpha comes out opaque.
inline uint32_t over_opaque(Sample v, uint32_t d, int a) {
    const int k = ((opaque_texel - a) * 257 + 128) >> 8;  // (32640 - a) * 256 / 255
    const __m128i under = _mm_slli_epi16(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), _mm_setzero_si128()), 8);
    const __m128i shown = _mm_mulhi_epu16(under, _mm_set1_epi16(static_cast<int16_t>(k)));
    __m128i out = _mm_add_epi16(_mm_packs_epi32(v, v), shown);
    out = _mm_srli_epi16(_mm_add_epi16(out, _mm_set1_epi16(64)), 7);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
}
#else
struct Sample {
    int v[4];
};
inline Sample sample(const TexelPair* p, int stride, int wx, int wy) {
    const Weights w = weights_of(wx, wy);
    const int16_t* top = p[0].channels;
    const int16_t* below = p[stride].channels;
    Sample out;
    for (int k = 0; k < 4; ++k)
        out.v[k] =
            (top[2 * k] * w.top_left + top[2 * k + 1] * w.top_right + below[2 * k] * w.bottom_left +
             below[2 * k + 1] * w.bottom_right + weight_one / 2) >>
            weight_bits;
    return out;
}
inline int alpha_of(Sample v) { return v.v[3]; }
inline uint32_t over_opaque(Sample v, uint32_t d, int a) {
    const uint32_t k = static_cast<uint32_t>(((opaque_texel - a) * 257 + 128) >> 8);
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const uint32_t shown = ((d >> (8 * c) & 0xFF) << 8) * k >> 16;
        out |= std::min<uint32_t>((static_cast<uint32_t>(v.v[c]) + shown + 64) >> 7, 255)
               << (8 * c);
    }
    return out;
}
inline uint32_t opaque_pixel_of(Sample v) {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
        out |= static_cast<uint32_t>(std::clamp((v.v[k] + 64) >> 7, 0, 255)) << (8 * k);
    return out;
}
inline Lanes lanes_of(Sample v) {
    return {{v.v[0] / 128.0f, v.v[1] / 128.0f, v.v[2] / 128.0f, v.v[3] * (1.0f / opaque_texel)}};
}
#endif

// Lays a sample over the pixel d (straight alpha).
[[gnu::always_inline]] inline void composite(uint32_t& d, Sample sampled) {
    const int a = alpha_of(sampled);
    if (d >> 24 == 255) {  // over an opaque pixel: opaque, whatever the sample's alpha
        d = over_opaque(sampled, d, a);
        return;
    }
    if (a <= 0) return;
    if (a >= opaque_texel) {  // nothing of what is below shows
        d = opaque_pixel_of(sampled);
        return;
    }
    composite(d, lanes_of(sampled));
}

#if defined(__SSE2__)
// Four pixels of a row at a time. The same steps as one pixel at a time,
// lane by lane, so each pixel comes out the same to the bit: the source
// points as 32.32 fixed point in two pairs of 64-bit lanes, the weights of
// the four in one register, and the four laid over opaque pixels together
// (over any other pixel one at a time, as composite does).

// The steps along a row of a turn, four pixels at a time, in two pairs of
// 64-bit lanes for each coordinate.
struct FourSteps {
    int64_t x, y;                // one step
    __m128i x01, x23, y01, y23;  // 0, 1, 2 and 3 steps, for the four pixels
    __m128i x4, y4;              // four steps
};

inline FourSteps four_steps(int64_t step_x, int64_t step_y) {
    return {step_x,
            step_y,
            _mm_set_epi64x(step_x, 0),
            _mm_set_epi64x(3 * step_x, 2 * step_x),
            _mm_set_epi64x(step_y, 0),
            _mm_set_epi64x(3 * step_y, 2 * step_y),
            _mm_set1_epi64x(4 * step_x),
            _mm_set1_epi64x(4 * step_y)};
}

// The source points of four pixels less half a pixel.
struct FourPoints {
    __m128i x01, x23, y01, y23;
};

// The whole parts (the top-left texel) and the 32-bit fractions of four
// points kept in two pairs of 64-bit lanes.
inline __m128i whole_parts(__m128i p01, __m128i p23) {
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(p01), _mm_castsi128_ps(p23), _MM_SHUFFLE(3, 1, 3, 1)));
}
inline __m128i fractions(__m128i p01, __m128i p23) {
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(p01), _mm_castsi128_ps(p23), _MM_SHUFFLE(2, 0, 2, 0)));
}

// Pixel I's sample of the four, from its texel pair P; the four's weights
// in WEIGHTS_TOP (top left in the low half of a lane, top right in the high)
// and WEIGHTS_BELOW.
template <int i>
[[gnu::always_inline]] inline Sample sample_of_four(const TexelPair* p, int stride,
                                                    __m128i weights_top, __m128i weights_below) {
    return weighted(p, stride, _mm_shuffle_epi32(weights_top, _MM_SHUFFLE(i, i, i, i)),
                    _mm_shuffle_epi32(weights_below, _MM_SHUFFLE(i, i, i, i)));
}

// Two samples (packed to 16 bits, red first) over the two opaque pixels
// UNDER (each byte in the high half of a 16-bit lane): over_opaque's steps.
inline __m128i two_over_opaque(__m128i samples, __m128i under) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(samples, 0xFF), 0xFF);
    const __m128i left = _mm_sub_epi16(_mm_set1_epi16(opaque_texel), a);
    // (32640 - a) * 257 + 128 >> 8, without leaving 16 bits.
    const __m128i k =
        _mm_add_epi16(left, _mm_srli_epi16(_mm_add_epi16(left, _mm_set1_epi16(128)), 8));
    const __m128i out = _mm_add_epi16(samples, _mm_mulhi_epu16(under, k));
    return _mm_srli_epi16(_mm_add_epi16(out, _mm_set1_epi16(64)), 7);
}

// Draws the four pixels from ROW[X] on, whose source points less half a
// pixel are P, except the first KEPT of them (already drawn).
[[gnu::always_inline]] inline void draw_four(uint32_t* row, int x, const FourPoints& p, int kept,
                                             const TexelPair* texels, const uint8_t* shows,
                                             int stride) {
    // The top-left texels, y0 * stride + x0: y0 (from the border above the
    // picture to the border below it) and the stride each fit 16 bits.
    const __m128i at4 =
        _mm_add_epi32(_mm_madd_epi16(whole_parts(p.y01, p.y23), _mm_set1_epi32(stride)),
                      whole_parts(p.x01, p.x23));
    const int at[4] = {_mm_cvtsi128_si32(at4),
                       _mm_cvtsi128_si32(_mm_shuffle_epi32(at4, _MM_SHUFFLE(1, 1, 1, 1))),
                       _mm_cvtsi128_si32(_mm_shuffle_epi32(at4, _MM_SHUFFLE(2, 2, 2, 2))),
                       _mm_cvtsi128_si32(_mm_shuffle_epi32(at4, _MM_SHUFFLE(3, 3, 3, 3)))};
    if (!(shows[at[0]] | shows[at[1]] | shows[at[2]] | shows[at[3]])) return;
    // weights_of for the four: each weight below 2^14 in its lane, so madd's
    // product of the low halves is the whole product.
    constexpr int drop = fraction_bits - weight_bits;
    const __m128i wx = _mm_srli_epi32(fractions(p.x01, p.x23), drop);
    const __m128i wy = _mm_srli_epi32(fractions(p.y01, p.y23), drop);
    const __m128i br = _mm_srai_epi32(
        _mm_add_epi32(_mm_madd_epi16(wx, wy), _mm_set1_epi32(weight_one / 2)), weight_bits);
    const __m128i tl =
        _mm_add_epi32(_mm_sub_epi32(_mm_sub_epi32(_mm_set1_epi32(weight_one), wx), wy), br);
    const __m128i top = _mm_or_si128(tl, _mm_slli_epi32(_mm_sub_epi32(wx, br), 16));
    const __m128i below = _mm_or_si128(_mm_sub_epi32(wy, br), _mm_slli_epi32(br, 16));
    const Sample s[4] = {sample_of_four<0>(texels + at[0], stride, top, below),
                         sample_of_four<1>(texels + at[1], stride, top, below),
                         sample_of_four<2>(texels + at[2], stride, top, below),
                         sample_of_four<3>(texels + at[3], stride, top, below)};
    __m128i* d = reinterpret_cast<__m128i*>(row + x);
    const __m128i under = _mm_loadu_si128(d);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(under, opaque), opaque)) != 0xFFFF) {
        for (int i = kept; i < 4; ++i) composite(row[x + i], s[i]);
        return;
    }
    // A sample of nothing over an opaque pixel leaves it as it is.
    const __m128i zero = _mm_setzero_si128();
    const __m128i out01 =
        two_over_opaque(_mm_packs_epi32(s[0], s[1]), _mm_unpacklo_epi8(zero, under));
    const __m128i out23 =
        two_over_opaque(_mm_packs_epi32(s[2], s[3]), _mm_unpackhi_epi8(zero, under));
    const __m128i keep = _mm_cmpgt_epi32(_mm_set1_epi32(kept), _mm_setr_epi32(0, 1, 2, 3));
    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(keep, under),
                                     _mm_andnot_si128(keep, _mm_packus_epi16(out01, out23))));
}

// Draws the pixels X to TO of a row (four or more), the first's source
// point less half a pixel at (FX, FY), four at a time; where fewer than
// four are left, the last four reach back over pixels already drawn and
// keep them as they are.
inline void draw_span_by_fours(uint32_t* row, int x, int to, int64_t fx, int64_t fy,
                               const FourSteps& steps, const TexelPair* texels,
                               const uint8_t* shows, int stride) {
    const __m128i from_x = _mm_set1_epi64x(fx), from_y = _mm_set1_epi64x(fy);
    FourPoints p{_mm_add_epi64(from_x, steps.x01), _mm_add_epi64(from_x, steps.x23),
                 _mm_add_epi64(from_y, steps.y01), _mm_add_epi64(from_y, steps.y23)};
    for (; to - x >= 3; x += 4) {
        draw_four(row, x, p, 0, texels, shows, stride);
        p.x01 = _mm_add_epi64(p.x01, steps.x4);
        p.x23 = _mm_add_epi64(p.x23, steps.x4);
        p.y01 = _mm_add_epi64(p.y01, steps.y4);
        p.y23 = _mm_add_epi64(p.y23, steps.y4);
    }
    if (x > to) return;
    const int kept = 4 - (to - x + 1);
    const __m128i back_x = _mm_set1_epi64x(kept * steps.x),
                  back_y = _mm_set1_epi64x(kept * steps.y);
    p = {_mm_sub_epi64(p.x01, back_x), _mm_sub_epi64(p.x23, back_x), _mm_sub_epi64(p.y01, back_y),
         _mm_sub_epi64(p.y23, back_y)};
    draw_four(row, to - 3, p, kept, texels, shows, stride);
}
#endif

// Where along a row (x) base + x * step lies strictly between lo and hi:
// from a to b; everywhere or nowhere when the step is 0 (INVERSE, 1 / step,
// is then 0).
struct Range {
    double a, b;
};
inline Range solve(double base, double step_inverse, double lo, double hi) {
    constexpr double everywhere = 1e300;
    if (step_inverse == 0) {
        const bool in = base > lo - 1e-6 && base < hi + 1e-6;
        return in ? Range{-everywhere, everywhere} : Range{everywhere, -everywhere};
    }
    const double p = (lo - base) * step_inverse, q = (hi - base) * step_inverse;
    return {std::min(p, q), std::max(p, q)};
}

// Narrows [from, to] to where both ranges hold, widened by a pixel either
// side for rounding (which covers multiplying by the inverse for dividing
// by the step); empty (to < from) where they do not meet.
inline void narrow(Range u, Range v, int& from, int& to) {
    const double a = std::max(std::max(u.a, v.a), from - 1.0);
    const double b = std::min(std::min(u.b, v.b), to + 1.0);
    if (!(a <= b)) {
        to = from - 1;
        return;
    }
    from = std::max(from, floor_int(a) - 1);
    to = std::min(to, -floor_int(-b) + 1);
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

namespace {

// Beyond this many pixels from the image nothing can be seen: coordinates
// are limited to it before they become integers.
constexpr double far_limit = 1 << 30;
int limited(double v) {
    return v < far_limit ? v > -far_limit ? static_cast<int>(v) : -(1 << 30) : 1 << 30;
}
int limited(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
}

// A box given by its corner and size, in 64 bits so that no sum overflows.
Box box_at(int64_t x, int64_t y, int64_t w, int64_t h) {
    if (w <= 0 || h <= 0) return {};
    return {limited(x), limited(y), limited(x + w), limited(y + h)};
}

}  // namespace

void blit(Image& dst, const Picture& picture, int x, int y) {
    blit(dst, picture, x, y, box_of(dst));
}

namespace {

// Calls DRAW(run, dy, from, to) for the part from..to (in the picture's
// pixels) of every run of the picture drawn at (x, y) that lies inside the
// box C, row dy of the image, until it returns false.
template <typename Draw>
void runs_inside(const Picture& picture, int x, int y, const Box& c, Draw&& draw) {
    if (c.empty()) return;
    // The runs go row by row: only the rows inside the box are visited.
    auto run = std::partition_point(picture.runs.begin(), picture.runs.end(),
                                    [&](const Picture::Run& r) { return int64_t{y} + r.y < c.y0; });
    for (; run != picture.runs.end(); ++run) {
        int64_t dy = int64_t{y} + run->y;
        if (dy >= c.y1) break;
        int64_t from = std::max<int64_t>(run->x, int64_t{c.x0} - x);
        int64_t to = std::min<int64_t>(run->x + run->length, int64_t{c.x1} - x);
        if (from < to && !draw(*run, dy, from, to)) return;
    }
}

}  // namespace

void blit(Image& dst, const Picture& picture, int x, int y, const Box& clip) {
    runs_inside(picture, x, y, intersection(clip, box_of(dst)),
                [&](const Picture::Run& run, int64_t dy, int64_t from, int64_t to) {
                    const uint32_t* source =
                        &picture.rgba[static_cast<size_t>(run.y) * picture.width + from];
                    std::copy(source, source + (to - from),
                              &dst.pixels[static_cast<size_t>(dy) * dst.width + x + from]);
                    return true;
                });
}

bool blit_reaches(const Picture& picture, int x, int y, const Box& clip) {
    bool reaches = false;
    runs_inside(picture, x, y, clip, [&](const Picture::Run&, int64_t, int64_t, int64_t) {
        reaches = true;
        return false;
    });
    return reaches;
}

Box blit_box(const Picture& picture, int x, int y) {
    Box drawn;
    for (const Picture::Run& run : picture.runs)
        drawn = union_of(drawn, box_at(int64_t{x} + run.x, int64_t{y} + run.y, run.length, 1));
    return drawn;
}

TurnablePicture::TurnablePicture(const Picture& p)
    : width(p.width), height(p.height), stride(p.width + 2 * turnable_border) {
    size_t framed = static_cast<size_t>(stride) * (p.height + 2 * turnable_border);
    texels.assign(framed, TexelPair{});
    shows.assign(framed, 0);
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint32_t px = p.at(x, y);
            size_t at = static_cast<size_t>(y + turnable_border) * stride + x + turnable_border;
            // The texel, and the right-hand half of its left neighbour's pair.
            const Texel t = texel_of(px);
            for (int k = 0; k < 4; ++k) {
                texels[at].channels[2 * k] = t.channel[k];
                texels[at - 1].channels[2 * k + 1] = t.channel[k];
            }
            if (px >> 24 == 0) continue;
            // The four blocks this pixel belongs to.
            shows[at] = shows[at - 1] = shows[at - stride] = shows[at - stride - 1] = 1;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x + 1);
            y1 = std::max(y1, y + 1);
        }
    if (x0 < x1) drawn = Box{x0, y0, x1, y1};
}

namespace {

// A turn: the picture's point (px, py) lands on the image's (ax, ay), both
// at pixel centres, turned clockwise by the angle whose cosine and sine are
// c and s.
struct Turn {
    double c, s, px, py, ax, ay;
};

Turn turn_of(double pivot_x, double pivot_y, double at_x, double at_y, double degrees) {
    double t = degrees * std::numbers::pi / 180.0;
    // Pivots name pixels; their centres are the turning points.
    return {std::cos(t), std::sin(t), pivot_x + 0.5, pivot_y + 0.5, at_x + 0.5, at_y + 0.5};
}

// The source points where sampling can find a pixel that is not see-through:
// within a pixel of the drawn ones.
struct Reach {
    double x0, y0, x1, y1;
};
Reach reach_of(const TurnablePicture& p) {
    return {p.drawn.x0 - 0.5, p.drawn.y0 - 0.5, p.drawn.x1 + 0.5, p.drawn.y1 + 0.5};
}

Box turned_box(const TurnablePicture& p, const Turn& t) {
    if (p.drawn.empty()) return {};
    Reach r = reach_of(p);
    double min_x = t.ax, max_x = t.ax, min_y = t.ay, max_y = t.ay;
    for (double cx : {r.x0, r.x1})
        for (double cy : {r.y0, r.y1}) {
            double dx = cx - t.px, dy = cy - t.py;
            double x = t.ax + dx * t.c - dy * t.s, y = t.ay + dx * t.s + dy * t.c;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
    return {limited(std::floor(min_x)) - 1, limited(std::floor(min_y)) - 1,
            limited(std::ceil(max_x)) + 2, limited(std::ceil(max_y)) + 2};
}

}  // namespace

Box rotated_box(const TurnablePicture& picture, double pivot_x, double pivot_y, double at_x,
                double at_y, double degrees) {
    return turned_box(picture, turn_of(pivot_x, pivot_y, at_x, at_y, degrees));
}

void blit_rotated(Image& dst, const Picture& picture, double pivot_x, double pivot_y, double at_x,
                  double at_y, double degrees) {
    blit_rotated(dst, turnable(picture), pivot_x, pivot_y, at_x, at_y, degrees, box_of(dst));
}

void blit_rotated(Image& dst, const TurnablePicture& picture, double pivot_x, double pivot_y,
                  double at_x, double at_y, double degrees, const Box& clip) {
    const Turn t = turn_of(pivot_x, pivot_y, at_x, at_y, degrees);
    const double c = t.c, s = t.s, px = t.px, py = t.py, ax = t.ax, ay = t.ay;
    // Only the box around the turned picture's drawn pixels can change.
    const Box turned = turned_box(picture, t);
    const Box box = intersection(intersection(turned, clip), box_of(dst));
    if (box.empty()) return;
    const Reach reach = reach_of(picture);
    auto inverse = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : 1 / v; };
    const double inverse_c = inverse(c), inverse_s = inverse(s);
    // A turn or a point that is not a number, or infinitely far: nothing to draw.
    if (!std::isfinite(c + s + px + py + ax + ay)) return;
    // Source points in fixed point. Only within the picture's edge,
    // strictly between -0.5 and the size + 0.5, can a sample read a texel
    // that shows; up to two pixels beyond it, in the border, a sample reads
    // see-through texels only and changes nothing, and every texel it reads
    // is in the framed picture.
    constexpr double one = static_cast<double>(int64_t{1} << fraction_bits);
    auto fixed = [&](double v) {  // rounded half up
        const double scaled = std::min(std::max(v, -1e6), 1e6) * one + 0.5;
        const int64_t i = static_cast<int64_t>(scaled);
        return i - (scaled < static_cast<double>(i) ? 1 : 0);
    };
    constexpr int64_t half = int64_t{1} << (fraction_bits - 1);
    constexpr double beyond = turnable_border - 0.5;
    const int64_t low = fixed(-beyond), high_x = fixed(picture.width + beyond),
                  high_y = fixed(picture.height + beyond);
    const int64_t step_x = fixed(c), step_y = fixed(-s);
    const int stride = picture.stride;
    // The framed picture from the picture's first texel.
    const size_t first = static_cast<size_t>(turnable_border) * stride + turnable_border;
    const TexelPair* texels_from = picture.texels.data() + first;
    const uint8_t* shows_from = picture.shows.data() + first;
#if defined(__SSE2__)
    const FourSteps steps = four_steps(step_x, step_y);
    // Four at a time where a texel's row and column fit 16 bits.
    const bool by_fours = stride <= INT16_MAX && picture.height + 2 * turnable_border <= INT16_MAX;
#endif
    // A row's span: the pixels from..to (none if to < from) and the first's
    // source point less half a pixel, whose integer part names the top-left
    // texel a sample reads.
    struct Span {
        int from, to;
        int64_t fx, fy;
    };
    auto inside = [&](int64_t u, int64_t v) {
        return u > low && v > low && u < high_x && v < high_y;
    };
    auto span_of = [&](int y) {
        double vy = y + 0.5 - ay;
        // Where along the row the source point can fall within reach of a
        // drawn pixel, whatever the clip and the image's edge: the source
        // points are reckoned from its start, so that a pixel comes out the
        // same however the row is cut. Each pixel there is still tested
        // exactly.
        int start = turned.x0, end = turned.x1 - 1;
        narrow(solve(px + (0.5 - ax) * c + vy * s, inverse_c, reach.x0, reach.x1),
               solve(py - (0.5 - ax) * s + vy * c, -inverse_s, reach.y0, reach.y1), start, end);
        int from = std::max(start, box.x0), to = std::min(end, box.x1 - 1);
        if (from > to) return Span{from, to, 0, 0};
        // Turning the picture clockwise by t: undo it for the source point.
        const double vx = start + 0.5 - ax;
        int64_t sx = fixed(px + vx * c + vy * s) + int64_t{from - start} * step_x,
                sy = fixed(py - vx * s + vy * c) + int64_t{from - start} * step_y;
        // The pixels whose source point is within the border lie in one
        // run: the span's ends beyond it (which the allowance for rounding
        // above seldom leaves) are cut off.
        while (from <= to && !inside(sx, sy)) {
            ++from;
            sx += step_x;
            sy += step_y;
        }
        while (from <= to && !inside(sx + (to - from) * step_x, sy + (to - from) * step_y)) --to;
        return Span{from, to, sx - half, sy - half};
    };
    // Each row's span is found before the row before it is drawn, so that
    // finding it overlaps the drawing.
    Span next = span_of(box.y0);
    for (int y = box.y0; y < box.y1; ++y) {
        const Span span = next;
        if (y + 1 < box.y1) next = span_of(y + 1);
        const int from = span.from, to = span.to;
        if (from > to) continue;
        int64_t fx = span.fx, fy = span.fy;
        uint32_t* row = dst.pixels.data() + static_cast<size_t>(y) * dst.width;
#if defined(__SSE2__)
        if (to - from >= 3 && by_fours) {
            draw_span_by_fours(row, from, to, fx, fy, steps, texels_from, shows_from, stride);
            continue;
        }
#endif
        for (int x = from; x <= to; ++x, fx += step_x, fy += step_y) {
            const int64_t x0 = fx >> fraction_bits, y0 = fy >> fraction_bits;
            const int64_t at = y0 * stride + x0;  // from the picture's first texel
            if (!shows_from[at]) continue;        // all four see-through
            constexpr int drop = fraction_bits - weight_bits;
            const int wx = static_cast<int>((fx & (int64_t{0xFFFFFFFF})) >> drop);
            const int wy = static_cast<int>((fy & (int64_t{0xFFFFFFFF})) >> drop);
            composite(row[x], sample(texels_from + at, stride, wx, wy));
        }
    }
}

void fill_rect(Image& dst, int x, int y, int w, int h, uint32_t colour) {
    fill_rect(dst, x, y, w, h, colour, box_of(dst));
}

void fill_rect(Image& dst, int x, int y, int w, int h, uint32_t colour, const Box& clip) {
    Box b = intersection(intersection(box_at(x, y, w, h), clip), box_of(dst));
    if (b.empty()) return;
    for (int j = b.y0; j < b.y1; ++j) {
        uint32_t* row = dst.pixels.data() + static_cast<size_t>(j) * dst.width;
        std::fill(row + b.x0, row + b.x1, colour);
    }
}

namespace {

// Where draw_segment_text puts N glyphs in the box (x, y, w, h): glyph sizes
// in integers (seven tenths of the box high, eleven twentieths of that wide),
// the same on every target whatever its floating point.
struct TextLayout {
    int ch, t, gap, cw, total, left, top, mid;
};

TextLayout layout_text(int x, int y, int w, int h, int n) {
    TextLayout l;
    l.ch = std::max(5, static_cast<int>(int64_t{h} * 7 / 10));
    l.t = std::max(1, l.ch / 8);
    l.gap = l.t + 1;
    l.cw = std::max(3, static_cast<int>(int64_t{l.ch} * 11 / 20));
    if (n * l.cw + (n - 1) * l.gap > w) {  // narrow the digits to fit the box
        l.cw = std::max(3, (w - (n - 1) * l.gap) / n);
    }
    l.total = n * l.cw + (n - 1) * l.gap;
    l.left = x + (w - l.total) / 2;
    l.top = y + (h - l.ch) / 2;
    l.mid = l.top + (l.ch - l.t) / 2;
    return l;
}

}  // namespace

void draw_segment_text(Image& dst, int x, int y, int w, int h, const std::string& text,
                       uint32_t colour) {
    draw_segment_text(dst, x, y, w, h, text, colour, box_of(dst));
}

void draw_segment_text(Image& dst, int x, int y, int w, int h, const std::string& text,
                       uint32_t colour, const Box& clip) {
    if (text.empty() || w <= 0 || h <= 0) return;
    int n = static_cast<int>(text.size());
    const TextLayout l = layout_text(x, y, w, h, n);
    const int ch = l.ch, t = l.t, cw = l.cw, top = l.top, mid = l.mid;
    auto fill = [&](int fx, int fy, int fw, int fh) {
        fill_rect(dst, fx, fy, fw, fh, colour, clip);
    };
    for (int i = 0; i < n; ++i) {
        int cx = l.left + i * (cw + l.gap);
        char c = text[static_cast<size_t>(i)];
        if (c == '*') {  // a small star: three crossing strokes
            int sx = cx + cw / 2, sy = top + ch / 2, r = std::min(cw, ch) / 2;
            for (int k = -r; k <= r; ++k) {
                fill(sx + k, sy, 1, t);
                fill(sx, sy + k, t, 1);
                fill(sx + k * 7 / 10, sy + k * 7 / 10, t, t);
                fill(sx + k * 7 / 10, sy - k * 7 / 10, t, t);
            }
            continue;
        }
        if (c == '.') {
            fill(cx + cw / 2, top + ch - t, t, t);
            continue;
        }
        uint8_t seg = segments(c);
        if (seg & 0x01) fill(cx + t, top, cw - 2 * t, t);                       // a
        if (seg & 0x02) fill(cx + cw - t, top + t, t, mid - top - t);           // b
        if (seg & 0x04) fill(cx + cw - t, mid + t, t, top + ch - t - mid - t);  // c
        if (seg & 0x08) fill(cx + t, top + ch - t, cw - 2 * t, t);              // d
        if (seg & 0x10) fill(cx, mid + t, t, top + ch - t - mid - t);           // e
        if (seg & 0x20) fill(cx, top + t, t, mid - top - t);                    // f
        if (seg & 0x40) fill(cx + t, mid, cw - 2 * t, t);                       // g
    }
}

Box segment_text_box(int x, int y, int w, int h, const std::string& text) {
    if (text.empty() || w <= 0 || h <= 0) return {};
    const TextLayout l = layout_text(x, y, w, h, static_cast<int>(text.size()));
    // Every glyph lies within its cell, the star and the point reaching a
    // stroke beyond it.
    return box_at(l.left, l.top, int64_t{l.total} + l.t, int64_t{l.ch} + l.t);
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
            composite(out.pixels[static_cast<size_t>(y) * out.width + x],
                      premultiply(image.at(x, y)));
    return out;
}

}  // namespace base

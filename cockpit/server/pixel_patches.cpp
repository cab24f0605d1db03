/*
 * Finds which tiles of a picture changed and turns them into rectangles whose pixels can be packed
 * together. A mask comes from changed_tiles or take_changed_tiles, and masks of equal size can be
 * merged with add. boxes_of turns the mask into boxes, then stack copies their pixels and
 * boxes_text writes their places. Both walk the boxes in the order given, and that shared order is
 * what ties a strip of the stacked picture to its place in the original.
 */
#include "cockpit/server/pixel_patches.h"

#include <algorithm>
#include <cstring>

namespace cockpit {

bool TileMask::any() const { return std::find(dirty.begin(), dirty.end(), 1) != dirty.end(); }

void TileMask::add(const TileMask& other) {
    // Tiles of two differently sized masks do not correspond by index. This mask keeps its own
    // size, so a default 0 by 0 mask stays empty here.
    if (other.columns != columns || other.rows != rows) {
        std::fill(dirty.begin(), dirty.end(), 1);
        return;
    }
    for (std::size_t i = 0; i < dirty.size(); ++i) dirty[i] |= other.dirty[i];
}

TileMask changed_tiles(const base::Image& before, const base::Image& now) {
    TileMask m;
    // Rounds up so that a partial tile at the edge counts: a width of 20 gives (20 + 7) / 8 = 3
    // columns, the last one 4 pixels wide.
    m.columns = (now.width + tile_size - 1) / tile_size;
    m.rows = (now.height + tile_size - 1) / tile_size;
    m.dirty.assign(static_cast<std::size_t>(m.columns) * m.rows, 0);
    if (before.width != now.width || before.height != now.height) {
        std::fill(m.dirty.begin(), m.dirty.end(), 1);
        return m;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(now.width) * sizeof(uint32_t);
    for (int y = 0; y < now.height; ++y) {
        const uint32_t* a = &before.pixels[static_cast<std::size_t>(y) * now.width];
        const uint32_t* b = &now.pixels[static_cast<std::size_t>(y) * now.width];
        // One comparison of the whole row spares an unchanged row the walk over its tiles.
        if (std::memcmp(a, b, row_bytes) == 0) continue;
        uint8_t* tiles = &m.dirty[static_cast<std::size_t>(y / tile_size) * m.columns];
        for (int c = 0; c < m.columns; ++c) {
            // Already marked by a higher pixel row of the same tile row; one differing pixel is
            // enough.
            if (tiles[c]) continue;
            int x = c * tile_size;
            // The last column may be narrower than a tile, and reading its full width would run
            // into the next row: at width 20, column 2 starts at 16 and compares 4 pixels.
            int n = std::min(tile_size, now.width - x);
            if (std::memcmp(a + x, b + x, static_cast<std::size_t>(n) * sizeof(uint32_t)) != 0)
                tiles[c] = 1;
        }
    }
    return m;
}

TileMask take_changed_tiles(base::Image& before, const base::Image& now,
                            const std::vector<base::Box>& redrawn) {
    // With different sizes the same index means different pixels, so the redrawn boxes are ignored
    // and the whole picture is copied.
    if (before.width != now.width || before.height != now.height) {
        TileMask m = changed_tiles(before, now);
        before = now;
        return m;
    }
    TileMask m;
    m.columns = (now.width + tile_size - 1) / tile_size;
    m.rows = (now.height + tile_size - 1) / tile_size;
    m.dirty.assign(static_cast<std::size_t>(m.columns) * m.rows, 0);
    for (const base::Box& box : redrawn) {
        // Clipping keeps the row offsets below inside both pictures, which have equal sizes from
        // here on.
        const base::Box b = base::intersection(box, base::box_of(now));
        if (b.empty()) continue;
        const std::size_t n = static_cast<std::size_t>(b.x1 - b.x0);
        for (int y = b.y0; y < b.y1; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * now.width + b.x0;
            uint32_t* a = &before.pixels[at];
            const uint32_t* p = &now.pixels[at];
            if (std::memcmp(a, p, n * sizeof(uint32_t)) == 0) continue;
            // Only the changed tiles' pixels are copied (a tile found changed on
            // a row above is copied without looking).
            uint8_t* tiles = &m.dirty[static_cast<std::size_t>(y / tile_size) * m.columns];
            for (int c = b.x0 / tile_size; c * tile_size < b.x1; ++c) {
                // The first and last tile may be covered only partly: a box from x 5 to 20 is
                // handled as 5 to 8, 8 to 16 and 16 to 20.
                const int from = std::max(b.x0, c * tile_size);
                const std::size_t bytes =
                    static_cast<std::size_t>(std::min(b.x1, (c + 1) * tile_size) - from) *
                    sizeof(uint32_t);
                // a and p point at the box's left edge, not at column 0, hence the subtraction.
                uint32_t* kept = a + (from - b.x0);
                const uint32_t* drawn = p + (from - b.x0);
                // Where boxes overlap, the pixels copied for the first are equal when the second
                // gets there; the tile keeps its mark from the first.
                if (!tiles[c] && std::memcmp(kept, drawn, bytes) == 0) continue;
                tiles[c] = 1;
                std::memcpy(kept, drawn, bytes);
            }
        }
    }
    return m;
}

std::vector<Box> boxes_of(const TileMask& mask, int width, int height) {
    std::vector<Box> boxes;
    // Held as indexes because push_back may move the boxes in memory.
    std::vector<std::size_t> open;  // boxes reaching the row above
    for (int r = 0; r < mask.rows; ++r) {
        const uint8_t* tiles = &mask.dirty[static_cast<std::size_t>(r) * mask.columns];
        std::vector<std::size_t> reaching;
        for (int c = 0; c < mask.columns;) {
            if (!tiles[c]) {
                ++c;
                continue;
            }
            int first = c, last = c;
            // For tiles 1 0 1 0 0 1 the run starting at 0 bridges the single gap, reaches 2 and
            // stops at 4, where k - last is 2; the tile at 5 starts a run of its own. The bridged
            // tile is sent although it is unchanged.
            for (int k = c + 1; k < mask.columns; ++k) {
                if (tiles[k]) last = k;
                else if (k - last > 1) break;  // a gap of more than one tile ends the run
            }
            c = last + 1;
            Box b{first * tile_size, r * tile_size,
                  std::min(width, (last + 1) * tile_size) - first * tile_size,
                  std::min(height, (r + 1) * tile_size) - r * tile_size};
            // Runs within a row never overlap, so at most one open box can match.
            auto same = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return boxes[i].x == b.x && boxes[i].w == b.w;
            });
            if (same != open.end()) {
                // Measured from the box's own top, as the last row may be cut: a box from y 8,
                // continued at 16 in a picture 20 high, gets 16 + 4 - 8 = 12.
                boxes[*same].h = b.y + b.h - boxes[*same].y;
                reaching.push_back(*same);
            } else {
                boxes.push_back(b);
                reaching.push_back(boxes.size() - 1);
            }
        }
        // A box not continued in this row is closed, so no box reaches across a row where its run
        // is missing.
        open = std::move(reaching);
    }
    return boxes;
}

// The boxes must lie within the image, since nothing is clipped here. The result is as wide as the
// widest box and as high as all of them together; no boxes give a 0 by 0 picture.
base::Image stack(const base::Image& image, const std::vector<Box>& boxes) {
    int w = 0, h = 0;
    for (const Box& b : boxes) {
        w = std::max(w, b.w);
        h += b.h;
    }
    base::Image out;
    out.resize(w, h);
    int top = 0;
    for (const Box& b : boxes) {
        for (int y = 0; y < b.h; ++y)
            std::memcpy(&out.pixels[static_cast<std::size_t>(top + y) * w],
                        &image.pixels[static_cast<std::size_t>(b.y + y) * image.width + b.x],
                        static_cast<std::size_t>(b.w) * sizeof(uint32_t));
        top += b.h;
    }
    return out;
}

std::string boxes_text(const std::vector<Box>& boxes) {
    std::string text;
    for (const Box& b : boxes) {
        if (!text.empty()) text += ';';
        text += std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.w) + "," +
                std::to_string(b.h);
    }
    return text;
}

}  // namespace cockpit

// What of a gauge's picture changed, in tiles, and the changed part as a few
// boxes packed into one picture, so that only changed pixels travel.
#ifndef KSV80_COCKPIT_SERVER_PIXEL_PATCHES_H
#define KSV80_COCKPIT_SERVER_PIXEL_PATCHES_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/raster.h"

namespace cockpit {

// Pixels a side: small enough that a needle's thin sweep takes few pixels
// besides its own (tiles of 16 sent nearly twice the engine's pixels).
constexpr int tile_size = 8;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
};

// The tiles of a picture (tile_size squares from its top left) that changed.
struct TileMask {
    int columns = 0, rows = 0;
    std::vector<uint8_t> dirty;  // row by row, 1 for a changed tile
    bool any() const;
    // Adds the other mask's changes (a mask of another size marks everything).
    void add(const TileMask& other);
};

// The tiles in which now differs from before; every tile if the sizes differ.
TileMask changed_tiles(const base::Image& before, const base::Image& now);
// The same, looking only inside the REDRAWN boxes (now's pixels outside them
// are known to be before's), and brings before up to date: there, or all of
// it if the sizes differ.
TileMask take_changed_tiles(base::Image& before, const base::Image& now,
                            const std::vector<base::Box>& redrawn);

// The changed tiles as boxes of pixels: the runs of changed tiles along each
// row of tiles (runs one tile apart joined), each joined with the run below
// when it spans the same columns; clipped to the picture.
std::vector<Box> boxes_of(const TileMask& mask, int width, int height);

// The boxes' pixels stacked one under the other, left-aligned, in one picture.
base::Image stack(const base::Image& image, const std::vector<Box>& boxes);

// "x,y,w,h;x,y,w,h;..."
std::string boxes_text(const std::vector<Box>& boxes);

}  // namespace cockpit

#endif  // KSV80_COCKPIT_SERVER_PIXEL_PATCHES_H

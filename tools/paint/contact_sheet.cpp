/*
 * Lays labelled pictures out on one sheet, and loads PNG files into the same kind of picture. Each
 * entry's label is drawn first on a canvas of its own, because its width and the picture's
 * together decide how wide the cell is. The cells are then sorted by height and packed into rows,
 * the rows are measured to size the sheet, and a second walk over the same rows copies the pixels
 * in. Both walks must add up gaps and sizes alike, or pixels could land outside the sheet.
 */
#include "contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "painter.h"

namespace paint {

namespace {

constexpr int gap = 14;  // around and between the cells
constexpr int label_height = 18;
constexpr double label_cap = 7;
constexpr Rgb ground{34, 36, 40};

uint32_t pixel(Rgb c) { return base::rgba(c.r, c.g, c.b); }

// The label drawn on the ground, as wide as it needs.
RgbImage label_picture(const std::string& text) {
    double width = 0;
    {
        // The text's width is known only once it is drawn, so a throwaway canvas serves to measure
        // it; its 8 pixels do not limit the result.
        Canvas measure(8, label_height);
        width = legend(measure, {4, label_height / 2.0}, text, label_cap);
    }
    Canvas c(static_cast<int>(width) + 4, label_height);
    cairo_t* cr = c.cr();
    // Filling the ground first lets the letters' edges blend into it instead of darkening towards
    // black.
    cairo_rectangle(cr, 0, 0, c.width(), c.height());
    set_colour(cr, ground);
    cairo_fill(cr);
    legend(c, {c.width() / 2.0, label_height / 2.0}, text, label_cap);
    return c.finish();
}

struct Cell {
    // Points into the caller's entries, which must outlive the cells.
    const SheetEntry* entry;
    RgbImage label;
    int width() const { return std::max(entry->picture.width, label.width); }
    int height() const { return entry->picture.height + label_height; }
};

void put_picture(base::Image& sheet, const base::Image& p, int x0, int y0) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.at(x, y);
            if ((v >> 24) == 0) continue;  // see-through: the ground shows
            // Partly clear pixels are copied whole, alpha included, with no blending.
            sheet.pixels[static_cast<size_t>(y0 + y) * sheet.width + x0 + x] = v;
        }
}

void put_label(base::Image& sheet, const RgbImage& label, int x0, int y0) {
    for (int y = 0; y < label.height; ++y)
        for (int x = 0; x < label.width; ++x) {
            const Rgb c = label.at(x, y);
            sheet.pixels[static_cast<size_t>(y0 + y) * sheet.width + x0 + x] =
                c == see_through ? pixel(ground) : pixel(c);
        }
}

}  // namespace

base::Image contact_sheet(const std::vector<SheetEntry>& entries, int max_width) {
    std::vector<Cell> cells;
    for (const SheetEntry& e : entries) cells.push_back({&e, label_picture(e.label)});
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.height() > b.height(); });

    // Rows: as many cells as fit side by side.
    std::vector<std::vector<const Cell*>> rows;
    int row_width = 0;
    for (const Cell& c : cells) {
        // A cell counts with the gap to its right, and the left margin comes off max_width. With
        // max_width 400, two cells of 180 need 194 + 194 = 388, over 386, so the second starts a
        // new row; at 402 they just fit.
        if (rows.empty() || row_width + c.width() + gap > max_width - gap) {
            rows.emplace_back();
            row_width = 0;
        }
        // The rows point into cells, which must not grow or be reordered from here on.
        rows.back().push_back(&c);
        row_width += c.width() + gap;
    }
    int width = 0, height = gap;
    for (const auto& row : rows) {
        int w = gap, h = 0;
        for (const Cell* c : row) {
            w += c->width() + gap;
            h = std::max(h, c->height());
        }
        width = std::max(width, w);
        height += h + gap;
    }

    base::Image sheet;
    // With no entries the sheet still has a size, 1 wide and 14 high.
    sheet.resize(std::max(width, 1), std::max(height, 1));
    std::fill(sheet.pixels.begin(), sheet.pixels.end(), pixel(ground));
    int y = gap;
    for (const auto& row : rows) {
        int x = gap, h = 0;
        for (const Cell* c : row) {
            const base::Image& p = c->entry->picture;
            put_picture(sheet, p, x + (c->width() - p.width) / 2, y);
            put_label(sheet, c->label, x + (c->width() - c->label.width) / 2, y + p.height);
            x += c->width() + gap;
            h = std::max(h, c->height());
        }
        y += h + gap;
    }
    return sheet;
}

base::Image read_png(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        throw std::runtime_error("cannot read " + path + ": " + why);
    }
    // Any format into premultiplied ARGB, then straight RGBA.
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    cairo_surface_flush(argb);
    base::Image out;
    out.resize(w, h);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            // Undoes the premultiplying, rounded to nearest: 64 stored under alpha 128 gives (64 *
            // 255 + 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
            auto straight = [a](uint32_t c) {
                return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a);
            };
            out.pixels[static_cast<size_t>(y) * w + x] = base::rgba(
                straight((p >> 16) & 0xFF), straight((p >> 8) & 0xFF), straight(p & 0xFF), a);
        }
    }
    cairo_surface_destroy(argb);
    return out;
}

}  // namespace paint

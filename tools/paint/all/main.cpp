// ksv80-paint: draws the pictures of the gauge modules and writes them as the
// BMP files that the modules' resource scripts link.
#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/paint/bmp.h"
#include "tools/paint/contact_sheet.h"
#include "base/raster.h"
#include "base/system.h"
#include "tools/paint/all/registry.h"

namespace {

constexpr const char* usage =
    "usage: ksv80-paint [--png] MODULE OUTDIR     write MODULE's pictures into OUTDIR\n"
    "       ksv80-paint [--png] --all ROOT         write every module's pictures into its resource "
    "folder under ROOT\n"
    "                                              (ROOT the project: "
    "gauges/<group>/resources/<Module>/)\n"
    "       ksv80-paint --contact-sheet OUT.png LABEL=PICTURE.png...\n"
    "                                              lay the pictures out on one sheet, each "
    "labelled\n"
    "       ksv80-paint --panel-grey               print the panel plate grey as R,G,B\n"
    "       ksv80-paint --help | --version\n"
    "--png also writes <picture>.png and <picture>@4x.png (see-through shown in magenta) for "
    "looking at.\n";

// Not derived from std::exception, so main needs a handler of its own for it beside the general
// one.
struct Failure {
    std::string message;
};

// A picture as the file will hold it: 8-bit pictures through their palette.
paint::RgbImage as_stored(const paint::Picture& p) {
    if (p.format == paint::BmpFormat::rgb24) return p.image;
    // The same call, with the same default palette size, as encode_bmp makes for 8-bit pictures,
    // so the preview shows the very colours the BMP holds.
    const paint::IndexedImage q = paint::quantise(p.image);
    paint::RgbImage out(q.width, q.height);
    for (int y = 0; y < q.height; ++y)
        for (int x = 0; x < q.width; ++x) out.at(x, y) = q.colour_at(x, y);
    return out;
}

// Enlarges by repeating pixels without smoothing: at scale 4, output columns 0 to 3 all read
// source column 0, and rows work alike. Each stored pixel therefore stays a sharp block that can
// be checked by eye.
void write_png(const paint::RgbImage& image, int scale, bool mark_see_through,
               const std::string& path) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width * scale, image.height * scale);
    // Cairo asks for a flush before its pixel memory is touched directly and for mark_dirty
    // afterwards; without them it may work from stale contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height * scale; ++y) {
        // The stride is in bytes, so the row address is worked out on the byte pointer before the
        // cast to 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width * scale; ++x) {
            paint::Rgb c = image.at(x / scale, y / scale);
            if (mark_see_through && c == paint::see_through) c = {255, 0, 255};
            // CAIRO_FORMAT_RGB24 keeps each pixel in a native-endian 32-bit word with red in bits
            // 16 to 23 and the top byte unused. Magenta becomes 0x00FF00FF.
            row[x] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        }
    }
    cairo_surface_mark_dirty(s);
    // The status is kept so that the surface can be destroyed before the throw; otherwise a failed
    // write would leak it.
    const cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS)
        throw Failure{"cannot write " + path + ": " + cairo_status_to_string(status)};
}

// Writes the pictures one after another, so a Failure part way leaves the earlier files in place.
// A folder that already exists is no error, and files of the same name are overwritten.
void write_module(const paint::ModulePainter& painter, const std::filesystem::path& dir, bool png) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw Failure{"cannot create " + dir.string() + ": " + ec.message()};
    for (const paint::Picture& p : paint::draw(painter)) {
        const std::string path = (dir / p.file).string();
        if (!paint::write_file(path, paint::encode_bmp(p.image, p.format)))
            throw Failure{"cannot write " + path + ": " + std::strerror(errno)};
        if (png) {
            const paint::RgbImage stored = as_stored(p);
            const std::string stem = (dir / std::filesystem::path(p.file).stem()).string();
            // The copy at natural size keeps see-through pixels in their stored colour; only the
            // enlarged one marks them.
            write_png(stored, 1, false, stem + ".png");
            write_png(stored, 4, true, stem + "@4x.png");
        }
    }
}

// Returns 2 for a wrong command line, apart from the 1 that main returns when the work itself
// fails.
int bad_argument(const std::string& what) {
    std::fprintf(stderr, "ksv80-paint: %s (see ksv80-paint --help)\n", what.c_str());
    return 2;
}

const paint::ModulePainter* module_named(std::string_view name) {
    return paint::find_module_painter(name);
}

// The contact sheet is as wide as a README shows a picture at its own size.
constexpr int sheet_width = 960;

// Expects the option at args[0] and the output file at args[1], so the pictures start at index 2.
// The sheet is written only after every entry has been split and read, so a malformed entry leaves
// no output.
int write_contact_sheet(const std::vector<std::string_view>& args) {
    std::vector<paint::SheetEntry> entries;
    for (std::size_t i = 2; i < args.size(); ++i) {
        // Splits at the first '=', so a path may contain one but a label may not: "Clock=a=b.png"
        // is label "Clock" and path "a=b.png". An empty label or path is refused.
        const std::size_t eq = args[i].find('=');
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == args[i].size())
            return bad_argument("--contact-sheet wants LABEL=PICTURE.png, got \"" +
                                std::string(args[i]) + "\"");
        entries.push_back({std::string(args[i].substr(0, eq)),
                           paint::read_png(std::string(args[i].substr(eq + 1)))});
    }
    base::write_png(paint::contact_sheet(entries, sheet_width), std::string(args[1]));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> given = base::option_values(
        std::vector<std::string>(argv + 1, argv + argc), {"--all", "--contact-sheet"});
    // These views point into the strings of given, which must stay alive and unchanged as long as
    // args is used.
    std::vector<std::string_view> args(given.begin(), given.end());
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("ksv80-paint %s\n", base::tools_version());
        return 0;
    }
    bool png = false;
    // Accepted only in first place, then removed so that the tests below see the same argument
    // counts with and without it.
    if (!args.empty() && args[0] == "--png") {
        png = true;
        args.erase(args.begin());
    }
    // Each complete command returns from inside this block. Arguments that match none of the forms
    // fall through to the messages at the end.
    try {
        if (args.size() == 1 && args[0] == "--panel-grey" && !png) {
            std::printf("%d,%d,%d\n", paint::colour::plate.r, paint::colour::plate.g,
                        paint::colour::plate.b);
            return 0;
        }
        if (args.size() >= 3 && args[0] == "--contact-sheet" && !png)
            return write_contact_sheet(args);
        if (args.size() == 2 && args[0] == "--all") {
            // The first module that fails ends the run, and the modules after it are not written.
            for (const paint::ModulePainter& m : paint::module_painters())
                write_module(m, std::filesystem::path(args[1]) / std::string(m.resources), png);
            return 0;
        }
        if (args.size() == 2 && !args[0].starts_with("-") && !args[1].empty()) {
            const paint::ModulePainter* m = module_named(args[0]);
            if (!m) return bad_argument("unknown module \"" + std::string(args[0]) + "\"");
            write_module(*m, std::filesystem::path(args[1]), png);
            return 0;
        }
    } catch (const Failure& f) {
        std::fprintf(stderr, "ksv80-paint: %s\n", f.message.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ksv80-paint: %s\n", e.what());
        return 1;
    }
    // An unknown option is named before the general message is used. The three exempt ones are
    // real options that arrive here with a wrong count or a --png they do not take, as "--all"
    // without ROOT does.
    for (std::string_view a : args)
        if (a.starts_with("-") && a != "--all" && a != "--contact-sheet" && a != "--panel-grey")
            return bad_argument("unknown option \"" + std::string(a) + "\"");
    return bad_argument(args.empty() ? "missing MODULE and OUTDIR" : "wrong arguments");
}

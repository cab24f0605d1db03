// A panel layout in one host: loading in the panel system's order, frames
// with the systems model, window toggles, and pictures of the windows.
#include "panel/panel.h"

#include "host/guard.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace panels {
namespace {

// The gap between windows drawn side by side, and its colour.
constexpr int window_gap = 16;
constexpr uint32_t gap_colour = base::rgba(24, 24, 26);

// The image resampled to W x H, nearest neighbour (see-through stays so).
base::Image resampled(const base::Image& image, int w, int h) {
    // Equal sizes need no sampling, so the picture is returned as a plain copy.
    if (image.width == w && image.height == h) return image;
    base::Image out;
    out.resize(w, h);
    // An empty source has no pixel to sample, so the result stays as resize left it.
    if (image.width == 0 || image.height == 0) return out;
    for (int y = 0; y < h; ++y) {
        // The product is taken in 64 bits so that large pictures do not overflow int. Because y is
        // below h, the quotient stays below image.height: shrinking 100 rows to 40, row 39 reads
        // 39 * 100 / 40 = 97.
        int sy = static_cast<int>(static_cast<int64_t>(y) * image.height / h);
        for (int x = 0; x < w; ++x) {
            int sx = static_cast<int>(static_cast<int64_t>(x) * image.width / w);
            out.pixels[static_cast<size_t>(y) * w + x] = image.at(sx, sy);
        }
    }
    return out;
}

// Lays SRC over DST with its top-left corner at (x, y): pixels drawn in SRC
// (alpha not 0) replace those beneath.
void overlay(base::Image& dst, const base::Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        int dy = y + sy;
        // Rows and columns outside DST are skipped one by one, so a gauge may hang over any edge
        // of its window, negative positions included.
        if (dy < 0 || dy >= dst.height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            int dx = x + sx;
            uint32_t p = src.at(sx, sy);
            // The top byte of a pixel is its alpha. There is no blending: a partly transparent
            // pixel replaces the one beneath just as an opaque one does.
            if (dx < 0 || dx >= dst.width || (p >> 24) == 0) continue;
            dst.pixels[static_cast<size_t>(dy) * dst.width + dx] = p;
        }
    }
}

base::Image filled(int w, int h, uint32_t colour) {
    base::Image image;
    image.resize(w, h);
    std::fill(image.pixels.begin(), image.pixels.end(), colour);
    return image;
}

// A .bmp file's picture: the device-independent bitmap after its file header.
base::Image read_bmp(const std::string& path) {
    std::vector<uint8_t> bytes = base::read_file(path);
    // The size is tested first, so the two signature bytes are read only when the 14-byte file
    // header is there, and the iterator below cannot pass the end.
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M')
        throw std::runtime_error("not a BMP file");
    std::vector<uint8_t> dib(bytes.begin() + 14, bytes.end());
    base::Picture picture = base::decode_dib(dib, 0);
    base::Image image;
    image.width = picture.width;
    image.height = picture.height;
    image.pixels = std::move(picture.rgba);
    return image;
}

std::string folders_text(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& f : folders) text += (text.empty() ? "" : ", ") + f;
    return text.empty() ? "no folder" : text;
}

// Runs BODY, a call into GAUGE; a crash names the gauge's module.
template <typename Body>
void naming_crash(const host::Gauge& gauge, Body&& body) {
    // Only a ModuleCrash is caught and rethrown with the label in front; other exceptions pass
    // through unchanged.
    try {
        body();
    } catch (const host::ModuleCrash& e) {
        throw host::ModuleCrash(gauge.label() + ": " + e.what());
    }
}

}  // namespace

// The model reads and writes the host's tokens.
struct Panel::HostTokens : model::Tokens {
    explicit HostTokens(host::Host& host) : host(host) {}
    double get(uint32_t id) const override { return host.token(id); }
    void set(uint32_t id, double value) override { host.set_token(id, value); }
    host::Host& host;
};

// Loads and starts the whole layout before returning, so a constructed panel is ready to step. The
// host is kept by reference and must outlive the panel.
Panel::Panel(host::Host& host, layout::Layout layout, std::string layout_file,
             const std::vector<std::string>& folders, model::State state)
    : host_(host),
      layout_(std::move(layout)),
      layout_file_(std::move(layout_file)),
      state_(state),
      tokens_(std::make_unique<HostTokens>(host)) {
    try {
        start(folders);
    } catch (...) {
        // A constructor that throws never reaches the destructor, so the clean-up is done here.
        // The listener goes first because it captures this panel, then the host drops the gauges
        // already added.
        host_.set_event_listener(nullptr);
        host_.clear();
        throw;
    }
}

// The order matters: gauges are loaded, the model writes its starting tokens, then the gauges
// install and initialize, and can read settled values while doing so.
void Panel::start(const std::vector<std::string>& folders) {
    host_.clear();
    // One entry for each window, in layout order, so that a window's number serves as its index
    // here.
    for (const layout::Window& w : layout_.windows) visible_.push_back(w.visible);
    load_gauges(folders);
    if (state_ != model::State::none) {
        model_ = std::make_unique<model::SystemsModel>(state_);
        model_->start(*tokens_);
        // The listener is set before the gauges install, so key events they send while starting
        // are queued in the model and take effect at the first step.
        host_.set_event_listener([this](const host::KeyEvent& e) { model_->event(e.id, e.value); });
    }
    // Every gauge installs before the first one initializes. A crash in either pass ends the
    // construction, as faults are contained only in step().
    for (Placed& p : placed_) naming_crash(*p.gauge, [&] { p.gauge->install(); });
    for (Placed& p : placed_) naming_crash(*p.gauge, [&] { p.gauge->initialize(); });
    for (Placed& p : placed_) {
        // The size follows from the header and the picture known after install.
        const std::vector<host::ElementState>& elements = p.gauge->elements();
        // The picture size stays 0 by 0 for a gauge without elements, and resolve_gauge_size then
        // has the entry and the header's width to go by.
        int pw = 0, ph = 0;
        if (!elements.empty()) {
            pw = elements.front().image.size.x;
            ph = elements.front().image.size.y;
        }
        p.size = layout::resolve_gauge_size(*p.entry, static_cast<int>(p.gauge->header().size_x_mm),
                                            pw, ph);
    }
    // What the scenario sees starts here; the model has the events queued.
    host_.clear_events();
    for (const auto& g : host_.gauges()) g->clear_calls();
    host_.sound().clear_log();
}

// The host lives on after the panel, and its listener would otherwise call into a destroyed model.
Panel::~Panel() { host_.set_event_listener(nullptr); }

void Panel::load_gauges(const std::vector<std::string>& folders) {
    // Two separate counts: gauges by name, which gives each instance its own name, and loads by
    // file path, which decides whether a copy of the file is needed.
    std::map<std::string, int> copies_of_gauge;
    std::map<std::string, int> loads_of_file;
    for (const layout::Window& window : layout_.windows) {
        for (const layout::GaugeEntry& entry : window.gauges) {
            auto error = [&](const std::string& why) {
                return layout::LayoutError(layout_file_, entry.line, why);
            };
            std::optional<std::string> path = host::find_module(folders, entry.module, 1);
            if (!path)
                throw error("unknown module " + entry.module + " (no " + entry.module +
                            host::module_extension() + " in " + folders_text(folders) + ")");
            int copy = ++copies_of_gauge[entry.gauge];
            // Three entries for a gauge G are named G, G@2 and G@3.
            std::string name = copy == 1 ? entry.gauge : entry.gauge + "@" + std::to_string(copy);
            int load = ++loads_of_file[*path];
            std::unique_ptr<host::LoadedModule> module;
            try {
                // The platform maps a file once: a second gauge of one file
                // is a copy of it.
                module = load == 1 ? std::make_unique<host::LoadedModule>(*path)
                                   : host::LoadedModule::copy_of(*path);
            } catch (const host::ModuleCrash& e) {
                // The crash keeps its type, so callers can still tell it from a layout error;
                // error() is used here only to put the layout file and line into the text.
                throw host::ModuleCrash(
                    error(std::string("cannot load ") + *path + ": " + e.what()).what());
            } catch (const std::exception& e) {
                throw error(std::string("cannot load ") + *path + ": " + e.what());
            }
            // Only the first gauge in the module's list is considered, and its name must match the
            // entry's exactly. A null header or name counts as an empty name.
            GAUGEHDR* header = module->linkage()->gauge_list[0];
            std::string held = header && header->gauge_name ? header->gauge_name : "";
            if (held != entry.gauge)
                throw error("module " + entry.module + " (" + *path + ") has no gauge " +
                            entry.gauge + (held.empty() ? "" : "; its gauge is " + held));
            std::string label = module->name() + (load == 1 ? "" : "@" + std::to_string(load));
            host::Gauge* gauge;
            try {
                gauge = &host_.add(std::move(module), name, label);
            } catch (const host::ModuleCrash& e) {
                throw host::ModuleCrash(error(e.what()).what());
            } catch (const std::exception& e) {
                throw error(e.what());
            }
            // The entry pointer refers into layout_, so the layout's windows and gauge lists must
            // not change while placed_ is in use. The size is left empty until start() works it
            // out after install.
            placed_.push_back(Placed{&entry, window.number, gauge, {}});
        }
    }
}

// One frame: the model advances first, so the gauges update from this step's tokens. While paused
// the model stands still, but gauges go on updating and drawing.
void Panel::step() {
    if (model_ && !paused_) {
        model_->step(*tokens_);
        // Toggles apply in order, so a window named twice ends as it began. An ident that matches
        // no window is ignored.
        for (const std::string& ident : model_->take_window_toggles())
            if (const layout::Window* w = layout::find_window(layout_, ident))
                set_visible(w->number, !visible(w->number));
    }
    // A stopped gauge is not called again. With faults contained, a crash stops that gauge alone
    // and the others carry on; otherwise it leaves step() as an exception.
    auto call = [this](Placed& p, auto&& routine) {
        if (stopped(*p.gauge)) return;
        if (!contain_faults_) return naming_crash(*p.gauge, routine);
        try {
            naming_crash(*p.gauge, routine);
        } catch (const host::ModuleCrash& e) {
            stop(*p.gauge, e.what());
        }
    };
    // All gauges update before any draws, and those in hidden windows update too, so only drawing
    // depends on visibility.
    for (Placed& p : placed_) call(p, [&] { p.gauge->update(); });
    for (Placed& p : placed_)
        if (visible(p.window)) call(p, [&] { p.gauge->draw(); });
}

void Panel::stop(const host::Gauge& gauge, std::string why) {
    // The first reason is kept; stopping a gauge again changes nothing.
    if (!stopped(gauge)) stopped_.push_back(Stopped{&gauge, std::move(why)});
}

bool Panel::stopped(const host::Gauge& gauge) const {
    return std::any_of(stopped_.begin(), stopped_.end(),
                       [&](const Stopped& s) { return s.gauge == &gauge; });
}

bool Panel::shown(const host::Gauge& gauge) const {
    for (const Placed& p : placed_)
        if (p.gauge == &gauge) return visible(p.window);
    return false;
}

void Panel::warn(const std::string& warning) {
    // Pictures are looked up at each drawing, so without this test one missing file would add the
    // same warning every time.
    if (std::find(warnings_.begin(), warnings_.end(), warning) == warnings_.end())
        warnings_.push_back(warning);
}

base::Image Panel::background(const layout::Window& window, int width, int height) {
    if (window.file.empty()) return filled(width, height, base::panel_grey);
    std::filesystem::path file = std::filesystem::path(layout_file_).parent_path() / window.file;
    base::Image picture;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        warn(layout_file_ + ":" + std::to_string(window.line) + ": warning: window picture " +
             file.string() + " is missing; drawn in plain panel grey");
        return filled(width, height, base::panel_grey);
    }
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(file, error);
    // Both calls share one error code: a failure of either leaves it set, and the picture is then
    // neither taken from the cache nor stored in it.
    const std::uintmax_t bytes = error ? 0 : std::filesystem::file_size(file, error);
    auto kept = backgrounds_.find(file.string());
    // A kept picture counts only if the file's time and length and the wanted size all match, so
    // an edited file is read again. There is one entry per path, and another size replaces it.
    if (!error && kept != backgrounds_.end() && kept->second.written == written &&
        kept->second.bytes == bytes && kept->second.width == width && kept->second.height == height)
        return kept->second.image;
    if (kept != backgrounds_.end()) backgrounds_.erase(kept);
    try {
        picture = read_bmp(file.string());
    } catch (const std::exception& e) {
        warn(layout_file_ + ":" + std::to_string(window.line) + ": warning: window picture " +
             file.string() + " cannot be read (" + e.what() + "); drawn in plain panel grey");
        return filled(width, height, base::panel_grey);
    }
    base::Image out = filled(width, height, base::panel_grey);
    // The grey beneath shows wherever the picture is see-through.
    overlay(out, resampled(picture, width, height), 0, 0);
    if (!error) backgrounds_[file.string()] = Background{written, bytes, width, height, out};
    return out;
}

// The number is also the index into layout_.windows; at() throws if it is out of range.
std::pair<int, int> Panel::window_size(int number) const {
    const layout::Window& window = layout_.windows.at(static_cast<size_t>(number));
    int width = window.width, height = window.height;
    if (width <= 0 || height <= 0) {
        // No size given: the picture's, else room for every gauge.
        base::Image picture;
        if (!window.file.empty()) {
            try {
                // A picture that cannot be read is passed over here, leaving the gauges to set the
                // size; background() gives the warning when the window is drawn.
                picture = read_bmp(
                    (std::filesystem::path(layout_file_).parent_path() / window.file).string());
            } catch (const std::exception&) {
            }
        }
        width = picture.width;
        height = picture.height;
        for (const Placed& p : placed_)
            if (p.window == number) {
                // The window grows to the furthest right and bottom edges: a gauge at x 300, 200
                // wide, widens a 400-pixel picture to 500.
                width = std::max(width, p.entry->x + p.size.w);
                height = std::max(height, p.entry->y + p.size.h);
            }
        // At least one pixel each way, even for a window with neither picture nor gauges.
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
    return {width, height};
}

base::Image Panel::draw_background(int number) {
    auto [width, height] = window_size(number);
    return background(layout_.windows.at(static_cast<size_t>(number)), width, height);
}

base::Image Panel::draw_window(int number) {
    base::Image out = draw_background(number);
    // Gauges are laid in layout order, so a later one covers an earlier one where they overlap.
    for (const Placed& p : placed_) {
        if (p.window != number || !p.gauge->drawn()) continue;
        const base::Image& drawn = p.gauge->framebuffer();
        // A side without a resolved size falls back to the framebuffer's own.
        int w = p.size.w > 0 ? p.size.w : drawn.width;
        int h = p.size.h > 0 ? p.size.h : drawn.height;
        overlay(out, resampled(drawn, w, h), p.entry->x, p.entry->y);
    }
    return out;
}

base::Image Panel::draw_visible() {
    std::vector<base::Image> windows;
    for (int n = 0; n < window_count(); ++n)
        if (visible(n)) windows.push_back(draw_window(n));
    if (windows.empty()) throw std::runtime_error("no window of the layout is visible");
    // There is one gap fewer than windows: widths of 400 and 300 give 16 + 400 + 300 = 716, with
    // the second window at x 416. The empty case has thrown above, so size() - 1 cannot wrap.
    int width = window_gap * static_cast<int>(windows.size() - 1), height = 0;
    for (const base::Image& w : windows) {
        width += w.width;
        height = std::max(height, w.height);
    }
    base::Image out = filled(width, height, gap_colour);
    int x = 0;
    for (const base::Image& w : windows) {
        overlay(out, w, x, 0);
        x += w.width + window_gap;
    }
    return out;
}

std::unique_ptr<Panel> open_panel(host::Host& host, const std::string& layout_file,
                                  const std::vector<std::string>& folders, model::State state) {
    // The layout is read before the panel exists, so a layout that fails to read leaves the host's
    // gauges untouched.
    layout::Layout layout = layout::read_layout(layout_file);
    return std::make_unique<Panel>(host, std::move(layout), layout_file, folders, state);
}

}  // namespace panels

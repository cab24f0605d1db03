// A whole cockpit in one host: every gauge of a panel layout loaded, installed
// and initialized in the panel system's order, the systems model playing the
// simulator's part, the layout's windows shown and hidden, and pictures of
// the windows as the pilot sees them.
#ifndef KSV80_PANEL_PANEL_H
#define KSV80_PANEL_PANEL_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/layout.h"
#include "host/host.h"
#include "model/systems_model.h"

namespace panels {

using host::Gauge;
using host::Host;

class Panel {
public:
    // One gauge entry of the layout, as loaded.
    struct Placed {
        const layout::GaugeEntry* entry;
        int window;              // its window's number
        Gauge* gauge;            // in the host
        layout::GaugeSize size;  // drawn at this size, in panel units (pixels)
    };

    // Loads every gauge of LAYOUT (read from LAYOUT_FILE, whose folder holds
    // the window pictures) into HOST, which is cleared first: every module
    // in the layout's order, then every gauge's install, then every gauge's
    // initialize. The model starts in STATE before the installs (none: no
    // model, every token 0). The logs are then cleared. Modules are found in
    // FOLDERS in order; a gauge listed again is a second copy, named
    // "NAME@2" (then @3, ...). Throws layout::LayoutError naming the entry's
    // FILE:LINE when a module or gauge cannot be found or loaded.
    Panel(Host& host, layout::Layout layout, std::string layout_file,
          const std::vector<std::string>& folders, model::State state);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // One step (18 a second): a step of the model (and the window toggles it
    // gives), the update of every gauge in layout order, then the draw of
    // every gauge in a visible window.
    void step();
    // While paused, steps leave the model alone, as the simulator's pause
    // does: the gauges update and draw as usual over values that hold, and
    // key events sent meanwhile wait for the model's next step.
    void set_paused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // A crash of a gauge's code during a step ends the step with
    // ModuleCrash; with contain_faults(true) it stops that gauge instead (it
    // is updated and drawn no more, its last picture stays) and the step
    // goes on with the others.
    void contain_faults(bool contain) { contain_faults_ = contain; }
    struct Stopped {
        const Gauge* gauge;
        std::string why;  // "MODULE: the update routine crashed: ..."
    };
    void stop(const Gauge& gauge, std::string why);
    bool stopped(const Gauge& gauge) const;
    const std::vector<Stopped>& stopped_gauges() const { return stopped_; }

    const layout::Layout& layout() const { return layout_; }
    const std::vector<Placed>& gauges() const { return placed_; }
    int window_count() const { return static_cast<int>(layout_.windows.size()); }
    bool visible(int window) const { return visible_.at(static_cast<size_t>(window)); }
    void set_visible(int window, bool shown) { visible_.at(static_cast<size_t>(window)) = shown; }
    // Whether the gauge is in a window now shown (only there can it be clicked).
    bool shown(const Gauge& gauge) const;
    model::State state() const { return state_; }

    // ---- Pictures. A window: its background picture (the layout's file=,
    // beside the layout; plain panel grey where it is missing, with a
    // warning), every gauge as last drawn at its place and size. The cockpit:
    // the visible windows side by side, in order.
    base::Image draw_window(int window);
    // The window's picture alone (no gauge), at the size draw_window draws it.
    // A picture file is read again only when it changed on disk (its size or
    // the time it was written): an edited picture shows at the next draw.
    base::Image draw_background(int window);
    // The size draw_window draws the window at: its size_mm, else its
    // picture's, else room for every gauge.
    std::pair<int, int> window_size(int window) const;
    base::Image draw_visible();
    // What could not be shown as asked (a missing window picture), once each.
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    struct HostTokens;
    void start(const std::vector<std::string>& folders);
    void load_gauges(const std::vector<std::string>& folders);
    base::Image background(const layout::Window& window, int width, int height);
    void warn(const std::string& warning);

    Host& host_;
    layout::Layout layout_;
    std::string layout_file_;
    model::State state_;
    std::unique_ptr<model::SystemsModel> model_;
    std::unique_ptr<HostTokens> tokens_;
    std::vector<Placed> placed_;
    std::vector<bool> visible_;
    bool paused_ = false;
    bool contain_faults_ = false;
    std::vector<Stopped> stopped_;
    std::vector<std::string> warnings_;
    // The window pictures as last read, by file, with what they were read
    // from and the size they were drawn at.
    struct Background {
        std::filesystem::file_time_type written;
        std::uintmax_t bytes = 0;
        int width = 0, height = 0;
        base::Image image;
    };
    std::map<std::string, Background> backgrounds_;
};

// Reads the layout file and makes its panel (as Panel does); throws
// layout::LayoutError, also for a layout that cannot be read.
std::unique_ptr<Panel> open_panel(Host& host, const std::string& layout_file,
                                  const std::vector<std::string>& folders, model::State state);

}  // namespace panels

#endif  // KSV80_PANEL_PANEL_H
